// The plot surface's mapping against its plain extended-precision evaluation, over random
// windows, extents and points of every magnitude: the same pixel, always.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>

#include "base/arithmetic.h"
#include "base/bit_cast.h"
#include "display/plot_surface.h"
#include "support/recording_plot_device.h"

namespace gridlevs {
namespace {

// Rounds once, straight from extended precision, halves to even, clamped to 16 bits (a NaN
// counts as below the range).
std::int16_t referencePixel(Extended value) {
  if (!(value >= Extended(-32768.0))) return -32768;
  if (value > Extended(32767.0)) return 32767;
  return static_cast<std::int16_t>(nearestInteger(value));
}

struct Window {
  float left, bottom, right, top;
};

PenPixel referenceMap(const Window& w, double scaleX, double scaleY, float x, float y) {
  return {referencePixel((static_cast<Extended>(x) - static_cast<double>(w.left)) * scaleX),
          referencePixel((static_cast<Extended>(static_cast<double>(w.top)) - y) * scaleY)};
}

class PointSource {
 public:
  explicit PointSource(std::uint32_t seed) : random_(seed) {}

  int below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  float uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
  }

  // Any single: every exponent, both signs, zeros, infinities and NaNs now and then.
  float any() {
    switch (below(40)) {
      case 0:
        return below(2) ? 0.0f : -0.0f;
      case 1:
        return below(2) ? INFINITY : -INFINITY;
      case 2:
        return NAN;
      case 3:
        return below(2) ? FLT_MAX : -FLT_MAX;
      default:
        break;
    }
    const auto exponent = static_cast<std::uint32_t>(below(255));
    std::uint32_t fraction = static_cast<std::uint32_t>(random_()) & 0x7F'FFFF;
    if (below(2)) fraction &= ~((1u << below(23)) - 1);
    return bitCast<float>(static_cast<std::uint32_t>(below(2)) << 31 | exponent << 23 | fraction);
  }

  // A window: mostly the plot's own, else of any size and place.
  Window window() {
    switch (below(4)) {
      case 0:
        return {0, 0, 320, 200};
      case 1: {
        const float left = uniform(-1000, 1000);
        const float bottom = uniform(-1000, 1000);
        return {left, bottom, left + uniform(0.001f, 2000), bottom + uniform(0.001f, 2000)};
      }
      default: {
        float a = any();
        float b = any();
        float c = any();
        float d = any();
        if (!std::isfinite(a) || !std::isfinite(b) || a == b) a = 0, b = 1;
        if (!std::isfinite(c) || !std::isfinite(d) || c == d) c = 0, d = 1;
        return {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
      }
    }
  }

  // A point of the window's size, on quarter and eighth steps (exact products and halves), or
  // anywhere.
  float coordinate(float low, float high) {
    switch (below(4)) {
      case 0:
        return any();
      case 1:
        return std::round(uniform(low, high) * 8) / 8;
      default:
        return uniform(std::min(low, high), std::max(low, high));
    }
  }

 private:
  std::mt19937 random_;
};

TEST(PlotSurfaceMappingTest, RandomPointsMapAsTheExtendedEvaluationMapsThem) {
  PointSource source(20260116);
  RecordingPlotDevice device;
  PlotSurface surface(device);
  int mapped = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    device.extent = source.below(3) ? PixelExtent{639, 479}
                                    : PixelExtent{static_cast<std::int16_t>(source.below(2000)),
                                                  static_cast<std::int16_t>(source.below(2000))};
    const Window w = source.window();
    const bool active = source.below(8) != 0;
    if (active) {
      surface.setWindow(w.left, w.bottom, w.right, w.top);
    } else {
      surface.resetSurface();
    }
    for (int point = 0; point < 500; ++point) {
      const float x = source.coordinate(w.left, w.right);
      const float y = source.coordinate(w.bottom, w.top);
      const PenPixel expected = active ? referenceMap(w, surface.scaleX(), surface.scaleY(), x, y)
                                       : PenPixel{referencePixel(x), referencePixel(y)};
      ASSERT_EQ(surface.mapPoint(x, y), expected)
          << "window " << w.left << ", " << w.bottom << " - " << w.right << ", " << w.top
          << " extent " << device.extent.maxX << " x " << device.extent.maxY << ", point " << x
          << ", " << y;
      ++mapped;
    }
  }
  EXPECT_EQ(mapped, 4000 * 500);
}

// Points whose double product lies exactly on a half: the double form must hand each of them
// to the extended evaluation, whichever side of the half the extended product falls.
TEST(PlotSurfaceMappingTest, ProductsOnAHalfInDoubleGoTheExtendedWay) {
  RecordingPlotDevice device;
  PlotSurface surface(device);
  surface.setWindow(0, 0, 320, 200);
  int halves = 0;
  for (int step = 0; step <= 320 * 64; ++step) {
    const float x = static_cast<float>(step) / 64;
    const float y = static_cast<float>(step % (200 * 64)) / 64;
    const double across = static_cast<double>(x) * surface.scaleX();
    const double down = (200.0 - y) * surface.scaleY();
    halves += across - std::floor(across) == 0.5 || down - std::floor(down) == 0.5;
    ASSERT_EQ(surface.mapPoint(x, y),
              referenceMap({0, 0, 320, 200}, surface.scaleX(), surface.scaleY(), x, y))
        << x << ", " << y;
  }
  EXPECT_GT(halves, 0);  // world x 160 among them
}

// A window edge far smaller than the point: the difference is inexact in double, and the two
// precisions may then put the product on either side of a half. Points next to each half.
TEST(PlotSurfaceMappingTest, InexactDifferencesNextToAHalfGoTheExtendedWay) {
  RecordingPlotDevice device;
  PlotSurface surface(device);
  for (const float edge : {0x1p-30f, 0x1p-40f, 0x1.8p-44f, 0x1p-47f, 0x1.4p-49f, 0x1p-60f}) {
    for (const float sign : {1.0f, -1.0f}) {
      const float left = sign * edge;
      surface.setWindow(left, 0, 320, 200);
      const Window w{left, 0, 320, 200};
      for (int half = 0; half < 639; ++half) {
        float x = static_cast<float>((half + 0.5) / surface.scaleX());
        for (int k = 0; k < 4; ++k) x = std::nextafter(x, -INFINITY);
        for (int k = 0; k < 8; ++k, x = std::nextafter(x, INFINITY)) {
          ASSERT_EQ(surface.mapPoint(x, 100),
                    referenceMap(w, surface.scaleX(), surface.scaleY(), x, 100))
              << "left " << left << " x " << x;
        }
      }
    }
  }
}

}  // namespace
}  // namespace gridlevs
