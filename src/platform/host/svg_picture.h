// The plot-mode picture as an SVG 1.1 document: the 640 x 480 canvas on black, each line the
// program drew as a line between the same pixel centres in its palette colour, each single pixel
// as a 1 x 1 square, and the console's text as text in a monospace font in its cells.
#pragma once

#include <string>

#include "platform/host/drawing_record.h"

namespace gridlevs {

// `withText` false leaves the console's cells and cursor out (the map alone). Throws HostError
// when the record holds more than it could keep.
std::string svgPicture(const DrawingRecord& record, bool withText);

}  // namespace gridlevs
