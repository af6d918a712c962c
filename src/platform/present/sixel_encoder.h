// Turns the plot-mode picture into a sixel image: the 16 palette colours as colour registers,
// bands of six pixel rows, each colour of a band run-length coded.
#pragma once

#include <cstdint>
#include <string>

#include "display/raster.h"

namespace gridlevs {

// Appends ESC P 0;1;0 q "1;1;640;480 #n;2;r;g;b (percent) ... bands ... ESC \ to `out`.
void appendSixel(const Raster& raster, std::string& out);
// The same for a picture of any size: `pixels` holds width x height colour numbers, row-major.
void appendSixel(const std::uint8_t* pixels, int width, int height, std::string& out);
// The same with each pixel shown `factor` x `factor` times, straight from the source pixels.
void appendSixel(const std::uint8_t* pixels, int sourceWidth, int sourceHeight, int factor,
                 std::string& out);

// A palette component 0..255 in the percent that sixel colour registers take.
constexpr int sixelPercent(int component) {
  return (component * 100 + 127) / 255;
}

}  // namespace gridlevs
