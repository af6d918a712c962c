#include "display/plot_surface.h"

#include <cmath>
#include <utility>

#include "base/arithmetic.h"
#include "base/exact_arithmetic.h"
#include "base/run_time_error.h"

namespace gridlevs {

namespace {

// Rounds once, straight from extended precision to the nearest integer (halves to even), and
// clamps to the 16-bit pixel range so that no device ever sees a wrapped coordinate.
// Clamping first gives the same result as clamping the rounded value, and lets the rounding
// (nearest, halves to even) go straight to an integer.
std::int16_t pixelOf(Extended value) {
  if (!(value >= Extended(-32768.0))) return -32768;  // NaN too
  if (value > Extended(32767.0)) return 32767;
  return static_cast<std::int16_t>(nearestInteger(value));
}

// One coordinate's pixel: (a - b) * scale, the difference and the product in extended precision
// and rounded only once, straight to an integer: world x 160 lies just below column 319.5 and
// must give 319.
[[gnu::noinline]] std::int16_t extendedPixelOf(float a, float b, double scale) {
  return pixelOf((static_cast<Extended>(a) - b) * scale);
}

// Floor division: the centre of a device of width maxX + 1.
std::int16_t centreOf(std::int16_t max) {
  const int size = max + 1;
  return static_cast<std::int16_t>(size >= 0 ? size / 2 : -((1 - size) / 2));
}

}  // namespace

PlotSurface::PlotSurface(PlotDevice& device) : device_(device) {
  resetSurface();
}

void PlotSurface::setWindow(float x1, float y1, float x2, float y2) {
  requireRaster();
  windowActive_ = false;
  if (x1 == x2 || y1 == y2) raiseError(errors::kIllegalFunctionCall);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  windowLeft_ = x1;
  windowRight_ = x2;
  windowBottom_ = y1;
  windowTop_ = y2;
  const PixelExtent extent = device_.deviceExtent();
  scaleX_ = static_cast<double>(static_cast<Extended>(extent.maxX) /
                                (static_cast<Extended>(windowRight_) - windowLeft_));
  scaleY_ = static_cast<double>(static_cast<Extended>(extent.maxY) /
                                (static_cast<Extended>(windowTop_) - windowBottom_));
  windowActive_ = true;
}

PenPixel PlotSurface::mapPoint(float x, float y) const {
  return {mapX(x), mapY(y)};
}

// windowLeft_ and windowTop_ hold singles (setWindow takes its corners in single), so the
// difference is one of two singles.
std::int16_t PlotSurface::mapXSlowly(float x) const {
  if (!windowActive_) return pixelOf(x);
  return extendedPixelOf(x, static_cast<float>(windowLeft_), scaleX_);
}

std::int16_t PlotSurface::mapYSlowly(float y) const {
  if (!windowActive_) return pixelOf(y);
  return extendedPixelOf(static_cast<float>(windowTop_), y, scaleY_);
}

void PlotSurface::mergeMask(const PixelMask& mask, int colour, PenPixel pen) {
  requireRaster();
  device_.mergePixelMask(mask, colour);
  pen_ = pen;
}

void PlotSurface::setPoint(float x, float y, int colour) {
  requireRaster();
  pen_ = mapPoint(x, y);
  device_.plotPixel(pen_.x, pen_.y, colour);
}

void PlotSurface::drawLine(float xa, float ya, float xb, float yb, int colour) {
  requireRaster();
  const PenPixel a = mapPoint(xa, ya);
  const PenPixel b = mapPoint(xb, yb);
  pen_ = b;
  device_.drawPixelLine(a.x, a.y, b.x, b.y, colour);
}

void PlotSurface::lineTo(float x, float y, int colour) {
  requireRaster();
  // The line starts on the pen's pixel as it stands, so consecutive segments join exactly.
  const PenPixel start = pen_;
  pen_ = mapPoint(x, y);
  device_.drawPixelLine(start.x, start.y, pen_.x, pen_.y, colour);
}

void PlotSurface::drawBox(float xa, float ya, float xb, float yb, int colour) {
  requireRaster();
  const PenPixel a = mapPoint(xa, ya);
  const PenPixel b = mapPoint(xb, yb);
  pen_ = b;
  device_.drawPixelLine(a.x, b.y, b.x, b.y, colour);
  device_.drawPixelLine(a.x, a.y, b.x, a.y, colour);
  device_.drawPixelLine(b.x, a.y, b.x, b.y, colour);
  device_.drawPixelLine(a.x, a.y, a.x, b.y, colour);
}

void PlotSurface::resetSurface() {
  windowActive_ = false;
  const PixelExtent extent = device_.deviceExtent();
  pen_ = {centreOf(extent.maxX), centreOf(extent.maxY)};
}

void PlotSurface::requireRaster() const {
  if (!device_.hasRaster()) raiseError(errors::kIllegalFunctionCall);
}

}  // namespace gridlevs
