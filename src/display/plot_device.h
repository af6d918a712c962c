// The pixel device under the plot surface: pixel columns grow to the right, rows downwards.
#pragma once

#include <cstdint>

namespace gridlevs {

class PixelMask;

struct PixelExtent {
  std::int16_t maxX = 0;
  std::int16_t maxY = 0;

  friend bool operator==(const PixelExtent&, const PixelExtent&) = default;
};

class PlotDevice {
 public:
  virtual ~PlotDevice() = default;

  virtual bool hasRaster() const = 0;
  virtual PixelExtent deviceExtent() const = 0;
  // Sets the pixel if it lies inside the clip rectangle.
  virtual void plotPixel(std::int16_t px, std::int16_t py, int colour) = 0;
  // A solid line, both end pixels included, clipped to the clip rectangle.
  virtual void drawPixelLine(std::int16_t ax, std::int16_t ay, std::int16_t bx, std::int16_t by,
                             int colour) = 0;

  // Whether the device takes a PixelMask as well as it takes the calls that drew it: it keeps
  // its pixels in memory and clips to its whole extent.
  virtual bool mergesPixelMasks() const { return false; }
  // Sets every pixel of the mask (of the device's extent) to `colour`: what the plotPixel and
  // drawPixelLine calls that drew the mask, made in that colour, would set. By default pixel
  // by pixel.
  virtual void mergePixelMask(const PixelMask& mask, int colour);
};

}  // namespace gridlevs
