// The plot-mode picture at another size than 640 x 480, for screens that cannot hold it (or hold
// it twice over). Scaled down, each new pixel takes the colour that matters most among the
// pixels of its block: console text over the frame over contour lines over the background, so
// that a one-pixel line is never lost. Scaled up, by whole factors only, each pixel is repeated.
#pragma once

#include <cstdint>
#include <vector>

#include "display/raster.h"

namespace gridlevs {

// The picture at `width` x `height`, one colour number per pixel, row-major.
struct ScaledPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// How much a colour matters when pixels are merged: 15 (text) most, then 2 (frame), then 1
// (contours), then the rest by number; 0 (the background) least.
int colourWeight(std::uint8_t colour);

// Of two colours, the one that matters more.
inline std::uint8_t weightier(std::uint8_t a, std::uint8_t b) {
  return colourWeight(a) >= colourWeight(b) ? a : b;
}

// Fills `out` with the picture at `width` x `height` (each at least 1). A target pixel covers
// the source pixels from floor(x * 640 / width) up to the next pixel's start (at least one);
// where the target is larger than the source in one direction, source pixels repeat.
void scalePicture(const Raster& raster, int width, int height, ScaledPicture& out);

// The size the picture is shown at in an area of `width` x `height` pixels: 1280 x 960 where
// the area holds that, 640 x 480 where it holds that, else the largest size of the same
// proportions that fits (0 x 0 for an empty area).
struct PictureFit {
  int width = 0;
  int height = 0;
  int factor = 0;  // 2 or 1 at whole sizes, 0 when scaled down

  friend bool operator==(const PictureFit&, const PictureFit&) = default;
};
PictureFit fitPicture(int width, int height);

}  // namespace gridlevs
