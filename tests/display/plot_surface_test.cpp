/*
 * Checks how a plot surface turns world coordinates into device pixels and which calls it then
 * makes on the device. The tests drive the surface and compare the recorded calls, the pen and the
 * mapped points with worked pixel values. The surface carries its window and its pen from one call
 * to the next, so the order of calls inside a test matters, and the recording is cleared where
 * only later calls count. The fixture's window is 320 by 200 over a device whose last pixel is
 * (639, 479); y grows upwards in the window and downwards on the device.
 */
#include "display/plot_surface.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "base/extended.h"
#include "base/run_time_error.h"
#include "support/recording_plot_device.h"
#include "support/runtime_error_matchers.h"

namespace gridlevs {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels a recording holds, for axis-parallel lines (all a box is made of).
Pixels paintedPixels(const std::vector<PixelCall>& calls) {
  Pixels pixels;
  for (const PixelCall& call : calls) {
    if (call.kind == PixelCall::Kind::kPixel) {
      pixels.emplace(call.ax, call.ay);
      continue;
    }
    // A slanted line would make the loops below fill its whole bounding rectangle, so it is
    // reported as a failure.
    EXPECT_TRUE(call.ax == call.bx || call.ay == call.by) << call;
    for (int x = std::min(call.ax, call.bx); x <= std::max(call.ax, call.bx); ++x) {
      for (int y = std::min(call.ay, call.by); y <= std::max(call.ay, call.by); ++y) {
        // The set keeps a corner shared by two sides once, which the pixel count of the box relies
        // on.
        pixels.emplace(x, y);
      }
    }
  }
  return pixels;
}

class PlotSurfaceTest : public ::testing::Test {
 protected:
  PlotSurfaceTest() { surface.setWindow(0, 0, 320, 200); }

  // Must stay declared before the surface, which is built on it.
  RecordingPlotDevice device;
  PlotSurface surface{device};
};

TEST_F(PlotSurfaceTest, MapsWorldPointsStraightToTheNearestPixel) {
  struct Case {
    float x, y;
    int px, py;
  };
  // For (5, 5): 5 * 1.996875 = 9.98 gives 10, and (200 - 5) * 2.395 = 467.03 gives 467. Points
  // outside the window are mapped too, not clipped: (-5, 210) gives negative pixels.
  const Case cases[] = {
      {0, 0, 0, 479},       {5, 5, 10, 467},      {320, 200, 639, 0},  {245, 185, 489, 36},
      {185, 125, 369, 180}, {160, 100, 319, 240}, {-5, 210, -10, -24}, {0.25f, 199.75f, 0, 1},
  };
  for (const Case& c : cases) {
    device.calls.clear();
    surface.setPoint(c.x, c.y, 1);
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0], PixelCall::pixel(c.px, c.py, 1)) << c.x << ", " << c.y;
    EXPECT_EQ(surface.pen(),
              (PenPixel{static_cast<std::int16_t>(c.px), static_cast<std::int16_t>(c.py)}));
  }
}

TEST_F(PlotSurfaceTest, ScalesAreTheDoubleQuotientsOfTheExtentLessOnePixel) {
  EXPECT_EQ(surface.scaleX(), 639.0 / 320.0);
  EXPECT_EQ(surface.scaleY(), 479.0 / 200.0);
  // The doubles lie on either side of the decimal values, which decides x 160 and y 100.
  EXPECT_LT(surface.scaleX(), Extended(639.0) / 320);
  EXPECT_GT(surface.scaleY(), Extended(479.0) / 200);
  // Rounding the product to double first would land on the half and go to the even pixel.
  EXPECT_EQ(160.0 * surface.scaleX(), 319.5);
  // In extended precision x stays just under 319.5 and gives 319, where the rounded half would
  // give 320; y is just over 239.5 and gives 240.
  EXPECT_EQ(surface.mapPoint(160, 100), (PenPixel{319, 240}));
}

TEST_F(PlotSurfaceTest, LinesRunFromThePenPixelAndLeaveThePenAtTheirEnd) {
  surface.setPoint(5, 5, 1);
  surface.lineTo(160, 100, 1);
  surface.lineTo(320, 200, 3);
  surface.drawLine(245, 185, 245, 185, 2);
  const std::vector<PixelCall> expected{
      PixelCall::pixel(10, 467, 1),
      PixelCall::line(10, 467, 319, 240, 1),
      PixelCall::line(319, 240, 639, 0, 3),
      PixelCall::line(489, 36, 489, 36, 2),
  };
  EXPECT_EQ(device.calls, expected);
  EXPECT_EQ(surface.pen(), (PenPixel{489, 36}));

  device.calls.clear();
  surface.drawLine(0, 0, 185, 125, 1);
  surface.lineTo(5, 5, 1);
  EXPECT_EQ(device.calls[1], PixelCall::line(369, 180, 10, 467, 1));
}

TEST_F(PlotSurfaceTest, BoxDrawsFourSidesInOrderWhicheverCornersComeFirst) {
  surface.drawBox(5, 5, 185, 185, 2);
  const std::vector<PixelCall> forward{
      PixelCall::line(10, 36, 369, 36, 2),
      PixelCall::line(10, 467, 369, 467, 2),
      PixelCall::line(369, 467, 369, 36, 2),
      PixelCall::line(10, 467, 10, 36, 2),
  };
  EXPECT_EQ(device.calls, forward);
  // The last side drawn ends at (10, 36), yet the pen is left at the second corner given.
  EXPECT_EQ(surface.pen(), (PenPixel{369, 36}));
  const Pixels forwardPixels = paintedPixels(device.calls);

  for (const auto& [xa, ya, xb, yb] :
       {std::array<float, 4>{185, 185, 5, 5}, {5, 185, 185, 5}, {185, 5, 5, 185}}) {
    device.calls.clear();
    surface.drawBox(xa, ya, xb, yb, 2);
    // Sets are compared, not calls, so the sides may come in another order or direction as long as
    // the same pixels are painted.
    EXPECT_EQ(paintedPixels(device.calls), forwardPixels) << xa << ", " << ya;
    EXPECT_EQ(surface.pen(), surface.mapPoint(xb, yb));
  }
  // Columns 10 to 369 are 360 pixels and rows 36 to 467 are 432; the four corners belong to two
  // sides each and are taken off once.
  EXPECT_EQ(forwardPixels.size(), 2u * (360 + 432) - 4);
}

TEST_F(PlotSurfaceTest, WindowCornersMayComeInAnyOrder) {
  surface.setWindow(320, 200, 0, 0);
  EXPECT_TRUE(surface.windowActive());
  EXPECT_EQ(surface.mapPoint(160, 100), (PenPixel{319, 240}));
  EXPECT_EQ(surface.mapPoint(0, 0), (PenPixel{0, 479}));
  surface.setWindow(0, 200, 320, 0);
  EXPECT_EQ(surface.mapPoint(320, 200), (PenPixel{639, 0}));
  EXPECT_EQ(surface.scaleX(), 639.0 / 320.0);
}

TEST_F(PlotSurfaceTest, DegenerateWindowIsRefusedAndLeavesTheWindowOff) {
  surface.setPoint(5, 5, 1);
  EXPECT_RUNTIME_ERROR(surface.setWindow(0, 0, 0, 200), errors::kIllegalFunctionCall);
  EXPECT_FALSE(surface.windowActive());
  // The refused call switches the window off but leaves the pen where the point put it.
  EXPECT_EQ(surface.pen(), (PenPixel{10, 467}));
  EXPECT_RUNTIME_ERROR(surface.setWindow(0, 7, 320, 7), errors::kIllegalFunctionCall);
  // Without a window world units are pixels, y downwards, halves to even.
  EXPECT_EQ(surface.mapPoint(2.5f, 3.5f), (PenPixel{2, 4}));
  EXPECT_EQ(surface.mapPoint(-0.5f, 100.4f), (PenPixel{0, 100}));
}

TEST_F(PlotSurfaceTest, ResetPutsThePenAtTheCentreAndSwitchesTheWindowOff) {
  surface.setPoint(5, 5, 1);
  surface.resetSurface();
  EXPECT_FALSE(surface.windowActive());
  // Half of 639 is 319.5 and half of 479 is 239.5, so the centre is the higher pixel of the two;
  // the even extents below divide exactly.
  EXPECT_EQ(surface.pen(), (PenPixel{320, 240}));
  device.calls.clear();
  surface.lineTo(10, 20, 1);
  EXPECT_EQ(device.calls, (std::vector{PixelCall::line(320, 240, 10, 20, 1)}));

  device.extent = {6, 4};
  surface.resetSurface();
  EXPECT_EQ(surface.pen(), (PenPixel{3, 2}));
}

TEST_F(PlotSurfaceTest, EveryOperationNeedsARaster) {
  device.raster = false;
  device.calls.clear();
  EXPECT_RUNTIME_ERROR(surface.setWindow(0, 0, 320, 200), errors::kIllegalFunctionCall);
  EXPECT_RUNTIME_ERROR(surface.setPoint(1, 1, 1), errors::kIllegalFunctionCall);
  EXPECT_RUNTIME_ERROR(surface.drawLine(1, 1, 2, 2, 1), errors::kIllegalFunctionCall);
  EXPECT_RUNTIME_ERROR(surface.lineTo(1, 1, 1), errors::kIllegalFunctionCall);
  EXPECT_RUNTIME_ERROR(surface.drawBox(1, 1, 2, 2, 1), errors::kIllegalFunctionCall);
  EXPECT_TRUE(device.calls.empty());
  // Nothing has been drawn yet, so the pen still stands at the centre: refused calls do not move
  // it.
  EXPECT_EQ(surface.pen(), (PenPixel{320, 240}));
  // The window set before the raster went away is still the one in force.
  EXPECT_TRUE(surface.windowActive());
}

TEST_F(PlotSurfaceTest, PixelsBeyondSixteenBitsAreClampedBeforeTheDevice) {
  surface.setPoint(1e6f, -1e6f, 1);
  surface.lineTo(-1e30f, 1e30f, 1);
  surface.lineTo(std::numeric_limits<float>::infinity(), std::nanf(""), 1);
  // Infinity ends at the upper limit, while a NaN ends at the lower one, like a value below the
  // range.
  const std::vector<PixelCall> expected{
      PixelCall::pixel(32767, 32767, 1),
      PixelCall::line(32767, 32767, -32768, -32768, 1),
      PixelCall::line(-32768, -32768, 32767, -32768, 1),
  };
  EXPECT_EQ(device.calls, expected);
  surface.resetSurface();
  EXPECT_EQ(surface.mapPoint(40000, -40000), (PenPixel{32767, -32768}));
  // Both values round to a pixel inside the range: 32767.4 goes down, and the half at -32768.5
  // goes to the even -32768.
  EXPECT_EQ(surface.mapPoint(32767.4f, -32768.5f), (PenPixel{32767, -32768}));
}

}  // namespace
}  // namespace gridlevs
