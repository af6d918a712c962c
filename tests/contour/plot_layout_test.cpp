/*
 * Checks the geometry that computeLayout derives from a row count and a column count, and the
 * drawing calls drawFrameAndTicks makes from it. A layout is computed first, then drawn on a
 * RecordingSurface, whose calls are compared in order with the expected box and cross lines.
 * Coordinates are compared exactly, so rounding to single precision is part of what is tested.
 */
#include "contour/plot_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/extended.h"
#include "base/run_time_error.h"
#include "support/recording_surface.h"

namespace gridlevs {
namespace {

// Returns a copy of the caught error so that number and location can be compared afterwards. If
// nothing is thrown, the test is marked failed but goes on with error number 0.
RunTimeError errorOf(auto&& operation) {
  try {
    operation();
  } catch (const RunTimeError& error) {
    return error;
  }
  ADD_FAILURE() << "no error raised";
  return RunTimeError(0, {});
}

// The horizontal arm comes before the vertical one, because the recorded calls are compared in
// order.
std::vector<SurfaceCall> cross(float xt, float yt, float arm = 5) {
  return {SurfaceCall::drawLine(xt - arm, yt, xt + arm, yt, frameColour),
          SurfaceCall::drawLine(xt, yt - arm, xt, yt + arm, frameColour)};
}

TEST(PlotLayoutTest, TwoByTwoFillsTheHeightWithNoCrosses) {
  const PlotLayout layout = computeLayout(2, 2);
  EXPECT_EQ(layout.originX, 5);
  EXPECT_EQ(layout.originY, 5);
  EXPECT_EQ(layout.scale, 180);
  EXPECT_EQ(layout.xMax, 185);
  EXPECT_EQ(layout.yMax, 185);

  RecordingSurface surface;
  drawFrameAndTicks(layout, 2, 2, surface);
  EXPECT_EQ(surface.calls, (std::vector{SurfaceCall::drawBox(5, 5, 185, 185, frameColour)}));
}

// With 41 columns and 21 rows the 40 horizontal intervals decide: 6 * 40 + 5 = 245, while 180 / 20
// = 9 would be too wide. Crosses stand ten intervals apart, at 5 + 60 = 65, then 125 and 185; none
// falls on the frame at 245.
TEST(PlotLayoutTest, CrossesRunColumnsOuterRowsInnerWithInclusiveBounds) {
  const PlotLayout layout = computeLayout(21, 41);
  EXPECT_EQ(layout.scale, 6);
  EXPECT_EQ(layout.xMax, 245);
  EXPECT_EQ(layout.yMax, 125);

  RecordingSurface surface;
  drawFrameAndTicks(layout, 21, 41, surface);
  std::vector<SurfaceCall> expected{SurfaceCall::drawBox(5, 5, 245, 125, frameColour)};
  for (const float xt : {65.0f, 125.0f, 185.0f}) {
    const auto arms = cross(xt, 65);
    expected.insert(expected.end(), arms.begin(), arms.end());
  }
  EXPECT_EQ(surface.calls, expected);

  // More rows: the inner loop runs first, then the next column.
  surface.calls.clear();
  const PlotLayout tall = computeLayout(31, 31);
  drawFrameAndTicks(tall, 31, 31, surface);
  // One box, then four crosses of two lines each, so the odd indexes 1, 3, 5 and 7 hold the
  // horizontal arms.
  ASSERT_EQ(surface.calls.size(), 1u + 2 * 4);
  EXPECT_EQ(surface.calls[1], cross(65, 65)[0]);
  EXPECT_EQ(surface.calls[3], cross(65, 125)[0]);
  EXPECT_EQ(surface.calls[5], cross(125, 65)[0]);
  EXPECT_EQ(surface.calls[7], cross(125, 125)[0]);
}

TEST(PlotLayoutTest, TwentyByTwentyHasOneCrossAtTheInclusiveBound) {
  const PlotLayout layout = computeLayout(20, 20);
  // 180 / 19 rounded to single precision, and the centre rounded again.
  EXPECT_EQ(layout.scale, 4966939.0f / 524288.0f);
  RecordingSurface surface;
  drawFrameAndTicks(layout, 20, 20, surface);
  ASSERT_EQ(surface.calls.size(), 3u);
  EXPECT_EQ(surface.calls[0], SurfaceCall::drawBox(5, 5, 185, 185, frameColour));
  const float xt = 99.73684692382812f;
  EXPECT_EQ(surface.calls[1],
            SurfaceCall::drawLine(94.73684692382812f, xt, 104.73684692382812f, xt, frameColour));
  EXPECT_EQ(surface.calls[2],
            SurfaceCall::drawLine(xt, 94.73684692382812f, xt, 104.73684692382812f, frameColour));

  // One row fewer leaves no room for a cross row, so only the box is drawn although 20 columns
  // would allow a cross.
  surface.calls.clear();
  drawFrameAndTicks(computeLayout(19, 20), 19, 20, surface);
  EXPECT_EQ(surface.calls.size(), 1u);
}

TEST(PlotLayoutTest, SquareGridUsesTheVerticalScale) {
  for (const float n : {11.0f, 128.0f}) {
    const PlotLayout layout = computeLayout(n, n);
    // The quotient is formed in extended precision and rounded once to float.
    EXPECT_EQ(layout.scale, static_cast<float>(Extended(180.0) / (n - 1))) << n;
    EXPECT_EQ(layout.xMax, 185) << n;
    EXPECT_EQ(layout.yMax, 185) << n;
  }
  // Wide grids use the horizontal one; fractional counts are used as they stand.
  EXPECT_EQ(computeLayout(3, 41).scale, 6);
  // 180 / 1.5 = 120, and 5 + 120 * 1.5 gives 185 again.
  EXPECT_EQ(computeLayout(2.5f, 2.5f).scale, 120);
  EXPECT_EQ(computeLayout(2.5f, 2.5f).xMax, 185);
}

// A count of 1 leaves zero intervals to divide by. The locations tell the two divisions apart: a 1
// by 1 grid reports the one for columns, so that division comes first.
TEST(PlotLayoutTest, OneRowOrOneColumnIsDivisionByZeroHorizontalFirst) {
  const RunTimeError oneColumn = errorOf([] { computeLayout(5, 1); });
  const RunTimeError oneRow = errorOf([] { computeLayout(1, 5); });
  const RunTimeError both = errorOf([] { computeLayout(1, 1); });
  EXPECT_EQ(oneColumn.number(), errors::kDivisionByZero);
  EXPECT_EQ(oneRow.number(), errors::kDivisionByZero);
  EXPECT_EQ(both.number(), errors::kDivisionByZero);
  EXPECT_NE(oneColumn.location(), oneRow.location());
  EXPECT_EQ(both.location(), oneColumn.location());
}

}  // namespace
}  // namespace gridlevs
