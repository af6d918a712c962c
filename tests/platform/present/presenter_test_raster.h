// Pictures for the presenter tests: every colour, single pixels, long runs and thin lines.
#pragma once

#include <cstdint>

#include "display/raster.h"

namespace gridlevs::testing {

// The top half noise of all 16 colours (every pixel its own), the bottom half runs of one colour
// of growing length, and a one-pixel frame of colour 2 round the whole picture.
inline Raster busyRaster() {
  Raster raster;
  std::uint32_t state = 12345;
  for (int y = 0; y < Raster::kHeight / 2; ++y) {
    for (int x = 0; x < Raster::kWidth; ++x) {
      state = state * 1664525u + 1013904223u;
      raster.at(x, y) = static_cast<std::uint8_t>(state >> 28);
    }
  }
  for (int y = Raster::kHeight / 2; y < Raster::kHeight; ++y) {
    int x = 0;
    int length = 1 + y % 7;
    int colour = y % 16;
    while (x < Raster::kWidth) {
      for (int k = 0; k < length && x < Raster::kWidth; ++k)
        raster.at(x++, y) = static_cast<std::uint8_t>(colour);
      colour = (colour + 5) % 16;
      length = length * 3 % 97 + 1;
    }
  }
  for (int x = 0; x < Raster::kWidth; ++x) raster.at(x, 0) = raster.at(x, Raster::kHeight - 1) = 2;
  for (int y = 0; y < Raster::kHeight; ++y) raster.at(0, y) = raster.at(Raster::kWidth - 1, y) = 2;
  return raster;
}

}  // namespace gridlevs::testing
