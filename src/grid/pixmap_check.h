// The check of an X11 pixmap's rows the raster library reads (see checkRasterText).
#pragma once

#include <cstdint>

#include "files/byte_source.h"

namespace gridlevs {

// Every row of the pixmap `width` pixels of colours its table gives, `count` pixels in all;
// throws ConversionError naming the line and pixel.
void checkPixmap(ByteSource& source, std::uint64_t count);

}  // namespace gridlevs
