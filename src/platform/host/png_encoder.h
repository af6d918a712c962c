// Encodes the plot-mode picture as an indexed PNG with the 16-colour palette.
#pragma once

#include <cstdint>
#include <vector>

#include "display/raster.h"

namespace gridlevs {

// Appends the PNG of `raster` (640 x 480, 4 bits per pixel, the palette of plot mode) to `out`.
// `level` is zlib's compression level 0..9. Throws HostError when libpng gives up, and
// std::bad_alloc.
void encodePng(const Raster& raster, std::vector<std::uint8_t>& out, int level = 1);
// How rows are stored: as they are, or as their difference to the row above (PNG's Up filter),
// which makes a repeated row almost free to compress: twice as fast for a doubled picture.
enum class PngRows : std::uint8_t { kAsTheyAre, kAgainstTheRowAbove };

// The same for a picture of any size: `pixels` holds width x height colour numbers, row-major.
void encodePng(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& out,
               int level = 1, PngRows rows = PngRows::kAsTheyAre);

}  // namespace gridlevs
