// World-coordinate drawing with a pen over a pixel device: the window, the mapping of world
// points to pixels, and the point, line and box primitives the contour map draws with.
#pragma once

#include <cstdint>

#include "base/exact_arithmetic.h"
#include "display/plot_device.h"

namespace gridlevs {

// The drawing operations the contour map uses, in world units. PlotSurface is the real one;
// tests record the calls through their own.
class PenSurface {
 public:
  virtual ~PenSurface() = default;

  // Sets the pixel of (x, y); the pen moves there.
  virtual void setPoint(float x, float y, int colour) = 0;
  // A line from a to b; the pen ends at b.
  virtual void drawLine(float xa, float ya, float xb, float yb, int colour) = 0;
  // A line from the pen's pixel to (x, y); the pen moves there.
  virtual void lineTo(float x, float y, int colour) = 0;
  // The outline of the axis-parallel rectangle with opposite corners a and b; the pen ends at b.
  virtual void drawBox(float xa, float ya, float xb, float yb, int colour) = 0;
};

struct PenPixel {
  std::int16_t x = 0;
  std::int16_t y = 0;

  friend bool operator==(const PenPixel&, const PenPixel&) = default;
};

class PlotSurface final : public PenSurface {
 public:
  // Starts without a window, the pen at the centre of the device.
  explicit PlotSurface(PlotDevice& device);

  // The world window with opposite corners (x1, y1) and (x2, y2), in any order: the top-left
  // corner maps to pixel (0, 0), the bottom-right one to the device's largest pixel. Error 5
  // without a raster or when the corners share an x or a y (the window then stays off).
  void setWindow(float x1, float y1, float x2, float y2);

  // Every drawing operation raises error 5 while the device shows no raster.
  void setPoint(float x, float y, int colour) override;
  void drawLine(float xa, float ya, float xb, float yb, int colour) override;
  void lineTo(float x, float y, int colour) override;
  void drawBox(float xa, float ya, float xb, float yb, int colour) override;

  // Called by the device each time it enters its graphics mode: the window goes off and the
  // pen goes to the centre of the device.
  void resetSurface();

  // The pixel of a world point under the current window (world units are pixels without
  // one). A coordinate beyond -32768..32767 is clamped to that range before any device sees
  // it (a NaN counts as below the range).
  PenPixel mapPoint(float x, float y) const;
  // Its column and its row alone; the common case inline (see plot_surface.cpp).
  std::int16_t mapX(float x) const {
    int whole;
    if (windowActive_ && fastPixel(x, static_cast<float>(windowLeft_), scaleX_, whole)) [[likely]] {
      return static_cast<std::int16_t>(whole);
    }
    return mapXSlowly(x);
  }
  std::int16_t mapY(float y) const {
    int whole;
    if (windowActive_ && fastPixel(static_cast<float>(windowTop_), y, scaleY_, whole)) [[likely]] {
      return static_cast<std::int16_t>(whole);
    }
    return mapYSlowly(y);
  }

  // Roughly where x and y fall between the columns and rows, unrounded and in double: a guide
  // for finding where mapX and mapY step, never a pixel.
  double roughX(float x) const {
    return windowActive_ ? (static_cast<double>(x) - static_cast<float>(windowLeft_)) * scaleX_ : x;
  }
  double roughY(float y) const {
    return windowActive_ ? (static_cast<float>(windowTop_) - static_cast<double>(y)) * scaleY_ : y;
  }

  // For drawing many points and lines in one colour apart from the device (PixelMask) and
  // merging them at once: whether the device takes that, its extent, and the merge, after
  // which the pen stands where the last point drawn into the mask left it.
  bool drawsIntoMasks() const { return device_.hasRaster() && device_.mergesPixelMasks(); }
  PixelExtent deviceExtent() const { return device_.deviceExtent(); }
  void mergeMask(const PixelMask& mask, int colour, PenPixel pen);

  PenPixel pen() const { return pen_; }
  bool windowActive() const { return windowActive_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }

 private:
  // The pixel of (a - b) * scale in double, where that provably decides the pixel the extended
  // evaluation gives: a difference exact in double is the exact difference, which extended
  // precision holds too, so both products round the same exact value, and
  // nearestWholeAsExtended tells when the double product decides its integer.
  static bool fastPixel(float a, float b, double scale, int& whole) {
    return differenceOfSinglesIsExact(a, b) &&
           nearestWholeAsExtended((static_cast<double>(a) - b) * scale, whole);
  }
  std::int16_t mapXSlowly(float x) const;
  std::int16_t mapYSlowly(float y) const;
  void requireRaster() const;

  PlotDevice& device_;
  bool windowActive_ = false;
  double windowLeft_ = 0;
  double windowBottom_ = 0;
  double windowRight_ = 0;
  double windowTop_ = 0;
  double scaleX_ = 0;
  double scaleY_ = 0;
  PenPixel pen_;
};

}  // namespace gridlevs
