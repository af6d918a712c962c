// The picture file a snapshot or a batch writes, in the format and with the content the user
// chose: the record it needs while the map is drawn, and its bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "display/picture_format.h"
#include "display/raster.h"
#include "platform/host/drawing_record.h"

namespace gridlevs {

// The record the display must be given for `choice` while it draws; null when the screen's
// pixels are all that is written (the default PNG).
std::unique_ptr<DrawingRecord> recordFor(const PictureChoice& choice);

// The file's bytes: `screen` is the plot-mode picture, `record` what recordFor gave (null for
// the default PNG). Throws HostError when the picture cannot be encoded, and std::bad_alloc.
void encodePicture(const PictureChoice& choice, const Raster& screen, const DrawingRecord* record,
                   std::vector<std::uint8_t>& bytes, int level = 1);

}  // namespace gridlevs
