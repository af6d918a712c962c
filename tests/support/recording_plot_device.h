// A PlotDevice that records every pixel call with its arguments; whether it shows a raster and
// its extent are settable (by default a raster of 640 x 480 pixels).
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "display/plot_device.h"

namespace gridlevs {

// Keeps each pixel or line request as a plain value in the order it arrived, so a test can compare
// the device's list with the calls it expects. The two factories build both the recorded and the
// expected values, and the stream operator prints them when a comparison fails. Recording goes on
// whatever the raster flag says; the flag and the extent are only answers given to the caller.
struct PixelCall {
  enum class Kind { kPixel, kLine };

  Kind kind = Kind::kPixel;
  std::int16_t ax = 0;
  std::int16_t ay = 0;
  std::int16_t bx = 0;  // lines only
  std::int16_t by = 0;  // lines only
  int colour = 0;

  static PixelCall pixel(std::int16_t x, std::int16_t y, int colour) {
    // The unused end stays zero because the defaulted comparison looks at it for pixels too.
    return {Kind::kPixel, x, y, 0, 0, colour};
  }
  static PixelCall line(std::int16_t ax, std::int16_t ay, std::int16_t bx, std::int16_t by,
                        int colour) {
    return {Kind::kLine, ax, ay, bx, by, colour};
  }

  friend bool operator==(const PixelCall&, const PixelCall&) = default;
  friend std::ostream& operator<<(std::ostream& out, const PixelCall& call) {
    if (call.kind == Kind::kPixel) {
      return out << "pixel(" << call.ax << ", " << call.ay << ", colour " << call.colour << ")";
    }
    return out << "line(" << call.ax << ", " << call.ay << " - " << call.bx << ", " << call.by
               << ", colour " << call.colour << ")";
  }
};

class RecordingPlotDevice : public PlotDevice {
 public:
  bool hasRaster() const override { return raster; }
  PixelExtent deviceExtent() const override { return extent; }
  void plotPixel(std::int16_t px, std::int16_t py, int colour) override {
    calls.push_back(PixelCall::pixel(px, py, colour));
  }
  void drawPixelLine(std::int16_t ax, std::int16_t ay, std::int16_t bx, std::int16_t by,
                     int colour) override {
    calls.push_back(PixelCall::line(ax, ay, bx, by, colour));
  }

  bool raster = true;
  // Holds the last column and row, not the size: 640 columns are numbered 0 to 639.
  PixelExtent extent{639, 479};
  std::vector<PixelCall> calls;
};

}  // namespace gridlevs
