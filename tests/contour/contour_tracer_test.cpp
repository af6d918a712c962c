#include "contour/contour_tracer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "base/run_time_error.h"
#include "contour/level_chunks.h"
#include "support/recording_plot_device.h"
#include "support/recording_surface.h"
#include "support/reference_tracer.h"
#include "support/runtime_error_matchers.h"

namespace gridlevs {
namespace {

// A grid sized as the loader sizes it; values given row by row from the bottom row up.
Grid gridOf(std::initializer_list<std::initializer_list<float>> rowsFromBottom, float levelLow,
            float levelHigh) {
  const auto rows = static_cast<float>(rowsFromBottom.size());
  const auto cols = static_cast<float>(rowsFromBottom.begin()->size());
  Grid grid({rows, cols, levelHigh, levelLow, 0, 0}, static_cast<int>(rows) - 1,
            static_cast<int>(cols) - 1);
  int i = 0;
  for (const auto& row : rowsFromBottom) {
    int j = 0;
    for (const float value : row) grid.setValue(i, j++, value);
    ++i;
  }
  return grid;
}

std::vector<SurfaceCall> trace(const Grid& grid) {
  RecordingSurface surface;
  ContourTracer(grid).traceAllLevels(computeLayout(grid.header().rows, grid.header().cols),
                                     surface);
  return surface.calls;
}

// The plain loop over every cell of every level, for comparison.
std::vector<SurfaceCall> traceEveryCell(const Grid& grid) {
  RecordingSurface surface;
  testing::referenceTrace(grid, ContourTracer(grid),
                          computeLayout(grid.header().rows, grid.header().cols), surface);
  return surface.calls;
}

// One polyline: a set point, then a line to each further point.
std::vector<SurfaceCall> polyline(std::initializer_list<std::pair<float, float>> points) {
  std::vector<SurfaceCall> calls;
  for (const auto& [x, y] : points) {
    calls.push_back(calls.empty() ? SurfaceCall::setPoint(x, y, contourColour)
                                  : SurfaceCall::lineTo(x, y, contourColour));
  }
  return calls;
}

std::vector<SurfaceCall> joined(std::initializer_list<std::vector<SurfaceCall>> parts) {
  std::vector<SurfaceCall> calls;
  for (const auto& part : parts) calls.insert(calls.end(), part.begin(), part.end());
  return calls;
}

// On the 2 x 2 grid the scale is 180: cell coordinate 0.25 is world 50, 0.5 is 95, 1 is 185.
std::vector<SurfaceCall> verticalAt(float x) {
  return polyline({{x, 5}, {x, 50}, {x, 95}, {x, 140}, {x, 185}});
}

TEST(ContourTracerTest, FlatCellAtItsOwnLevelIsSkipped) {
  EXPECT_TRUE(trace(gridOf({{0, 0}, {0, 0}}, 0, 0)).empty());
  // A contour lying on grid values equal to the level is drawn only from the cell that has a
  // corner below it: here the cell right of column 1 (scale 120, so column 1 is at 125).
  EXPECT_EQ(trace(gridOf({{0, 0, -2}, {0, 0, -2}}, 0, 0)),
            polyline({{125, 5}, {125, 35}, {125, 65}, {125, 95}, {125, 125}}));
}

TEST(ContourTracerTest, LinearCellGivesOneStraightLineFromPassA) {
  // dx = 4, dy = dxy = 0: pass A meets u = 0.5 on every scan line, pass B has d = 0 on all.
  EXPECT_EQ(trace(gridOf({{0, 4}, {0, 4}}, 2, 2)), verticalAt(95));
  // At the top corner value the cell is still crossed and u = 1 is accepted: the right edge.
  EXPECT_EQ(trace(gridOf({{0, 4}, {0, 4}}, 4, 4)), verticalAt(185));
  // The same in the other direction comes from pass B alone.
  EXPECT_EQ(trace(gridOf({{0, 0}, {4, 4}}, 2, 2)),
            polyline({{5, 95}, {50, 95}, {95, 95}, {140, 95}, {185, 95}}));
}

TEST(ContourTracerTest, SaddleJoinsPointsInScanOrderAcrossBranches) {
  const std::initializer_list<std::initializer_list<float>> saddle{{0, 4}, {4, 0}};
  EXPECT_EQ(trace(gridOf(saddle, 1, 1)),
            joined({polyline({{50, 5}, {5, 50}, {185, 140}, {140, 185}}),
                    polyline({{5, 50}, {50, 5}, {140, 185}, {185, 140}})}));
  // At the saddle value the two passes draw a cross, each without its middle scan line.
  EXPECT_EQ(trace(gridOf(saddle, 2, 2)),
            joined({polyline({{95, 5}, {95, 50}, {95, 140}, {95, 185}}),
                    polyline({{5, 95}, {50, 95}, {140, 95}, {185, 95}})}));
}

TEST(ContourTracerTest, LevelsRiseByTwoFromLowToHighInclusive) {
  // u = L / 8, world x = 180 u + 5.
  EXPECT_EQ(trace(gridOf({{0, 8}, {0, 8}}, 1, 6)),
            joined({verticalAt(27.5f), verticalAt(72.5f), verticalAt(117.5f)}));
  EXPECT_EQ(trace(gridOf({{0, 8}, {0, 8}}, 1, 5)).size(), 15u);
  EXPECT_TRUE(trace(gridOf({{0, 8}, {0, 8}}, 6, 1)).empty());
}

TEST(ContourTracerTest, CellsRunRowsOuterColumnsInnerPassesAThenB) {
  // Two cells side by side and two rows: each crossed cell gives its pass A, then its pass B.
  const Grid grid = gridOf({{0, 4, 0}, {4, 0, 4}, {0, 4, 0}}, 2, 2);
  const std::vector<SurfaceCall> calls = trace(grid);
  std::vector<float> firstPoints;
  for (const SurfaceCall& call : calls) {
    if (call.kind == SurfaceCall::Kind::kSetPoint) firstPoints.push_back(call.xa);
  }
  // Scale 90: cells (0,0), (0,1), (1,0), (1,1), each a saddle at its saddle value.
  EXPECT_EQ(firstPoints, (std::vector<float>{50, 5, 140, 95, 50, 5, 140, 95}));
  EXPECT_EQ(calls.size(), 4u * 8);
}

TEST(ContourTracerTest, LevelsThatStopAdvancingEndTheSeries) {
  const auto levels = [](float low, float high) {
    std::vector<float> seen;
    forEachLevel(low, high, [&](float level) {
      seen.push_back(level);
      return true;
    });
    return seen;
  };
  const float p24 = 16777216.0f;
  const float p25 = 33554432.0f;
  EXPECT_EQ(levels(p24 - 2, p24 + 4), (std::vector<float>{p24 - 2, p24, p24 + 2, p24 + 4}));
  EXPECT_EQ(levels(p25, 2 * p25), (std::vector<float>{p25}));
  EXPECT_EQ(levels(p25 + 4, 2 * p25), (std::vector<float>{p25 + 4, p25 + 8}));
  EXPECT_EQ(levels(-FLT_MAX, FLT_MAX), (std::vector<float>{-FLT_MAX}));
  EXPECT_EQ(levels(1e30f, 1e30f), (std::vector<float>{1e30f}));
  EXPECT_TRUE(levels(std::nanf(""), 1).empty());

  // Through the tracer, both ways of finding cells: u = L / 2^27 = 0.25 at L = 2^25.
  const Grid grid = gridOf({{0, 4 * p25}, {0, 4 * p25}}, p25, 2 * p25);
  EXPECT_EQ(trace(grid), verticalAt(50));
  EXPECT_EQ(traceEveryCell(grid), verticalAt(50));
  EXPECT_EQ(traceEveryCell(gridOf({{0, 1}, {0, 1}}, -FLT_MAX, FLT_MAX)).size(), 0u);
}

TEST(ContourTracerTest, StoredResultBeyondTheSingleRangeIsOverflow) {
  for (const auto& traced : {trace, traceEveryCell}) {
    // A divisor of 1e-30 on the bottom scan line puts u near 1e40.
    EXPECT_RUNTIME_ERROR(traced(gridOf({{0, 1e-30f}, {1e20f, 1e20f}}, 1e10f, 1e10f)),
                         errors::kOverflow);
    // dx = 3e38 - (-3e38).
    EXPECT_RUNTIME_ERROR(traced(gridOf({{-3e38f, 3e38f}, {0, 0}}, 0, 0)), errors::kOverflow);
  }
}

TEST(ContourTracerTest, FractionalCountsKeepEveryReadInsideTheGrid) {
  struct Case {
    float count;
    int bound;  // the loader's bound: count - 1 rounded half to even
    int cells;
  };
  const Case cases[] = {{2, 1, 1}, {2.5f, 2, 1}, {3.5f, 2, 2}, {4.5f, 4, 3},
                        {1, 0, 0}, {1.5f, 0, 0}, {0.6f, 0, 0}, {128, 127, 127}};
  for (const Case& c : cases) {
    const Grid grid({c.count, c.count, 0, 0, 0, 0}, c.bound, c.bound);
    const ContourTracer tracer(grid);
    EXPECT_EQ(tracer.cellRows(), c.cells) << c.count;
    EXPECT_EQ(tracer.cellColumns(), c.cells) << c.count;
    EXPECT_LE(tracer.cellRows() + 1, c.bound + 1) << c.count;
  }
}

// The whole map of a 2 x 2 saddle at its saddle value, as the pixel device receives it.
TEST(ContourTracerTest, MapReachesThePixelDeviceThroughThePlotSurface) {
  const Grid grid = gridOf({{0, 4}, {4, 0}}, 2, 2);
  RecordingPlotDevice device;
  PlotSurface surface(device);
  surface.setWindow(0, 0, 320, 200);
  const PlotLayout layout = computeLayout(2, 2);
  drawFrameAndTicks(layout, 2, 2, surface);
  ContourTracer(grid).traceAllLevels(layout, surface);
  const std::vector<PixelCall> expected{
      PixelCall::line(10, 36, 369, 36, frameColour),
      PixelCall::line(10, 467, 369, 467, frameColour),
      PixelCall::line(369, 467, 369, 36, frameColour),
      PixelCall::line(10, 467, 10, 36, frameColour),
      PixelCall::pixel(190, 467, contourColour),
      PixelCall::line(190, 467, 190, 359, contourColour),
      PixelCall::line(190, 359, 190, 144, contourColour),
      PixelCall::line(190, 144, 190, 36, contourColour),
      PixelCall::pixel(10, 251, contourColour),
      PixelCall::line(10, 251, 100, 251, contourColour),
      PixelCall::line(100, 251, 280, 251, contourColour),
      PixelCall::line(280, 251, 369, 251, contourColour),
  };
  EXPECT_EQ(device.calls, expected);
}

// The cell index must make exactly the calls of the plain loop over every cell, in order.
TEST(ContourTracerTest, IndexedCellsMatchTheLoopOverEveryCell) {
  std::mt19937 random(20261222);
  int drawn = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int rowBound = 1 + static_cast<int>(random() % 14);
    const int columnBound = 1 + static_cast<int>(random() % 14);
    // Whole counts mostly, sometimes a fraction that rounds to the same bounds.
    const bool fractional = random() % 4 == 0;
    const float rows = static_cast<float>(rowBound + 1) - (fractional ? 0.25f : 0);
    const float cols = static_cast<float>(columnBound + 1) + (fractional ? 0.25f : 0);
    const int kind = static_cast<int>(random() % 3);
    std::uniform_real_distribution<float> wide(-50, 50);
    std::uniform_int_distribution<int> small(-6, 6);
    const float low = kind == 1 ? wide(random) : static_cast<float>(small(random)) - 1;
    const float high = low + static_cast<float>(random() % 40);
    Grid grid({rows, cols, high, low, 0, 0}, rowBound, columnBound);
    for (int i = 0; i <= rowBound; ++i) {
      for (int j = 0; j <= columnBound; ++j) {
        float value = 0;
        if (kind == 0) value = static_cast<float>(small(random));  // many ties with the levels
        if (kind == 1) value = wide(random);
        if (kind == 2) value = static_cast<float>(std::sin(i * 0.7) * 8 + std::cos(j * 0.4) * 8);
        grid.setValue(i, j, value);
      }
    }
    const ContourTracer tracer(grid);
    const PlotLayout layout = computeLayout(rows, cols);
    RecordingSurface indexed;
    tracer.traceAllLevels(layout, indexed);
    RecordingSurface everyCell;
    testing::referenceTrace(grid, tracer, layout, everyCell);
    ASSERT_EQ(indexed.calls, everyCell.calls) << "trial " << trial;
    // Tracing again repeats the picture exactly.
    RecordingSurface again;
    tracer.traceAllLevels(layout, again);
    ASSERT_EQ(again.calls, indexed.calls) << "trial " << trial;
    drawn += indexed.calls.empty() ? 0 : 1;
  }
  EXPECT_GT(drawn, 200);
}

// A dense map's threads: the square root of its crossings over what a thread costs, at most
// the threads there are; any number where the cost is 0 (the tests' setting).
TEST(ContourTracerTest, ThreadsGrowWithTheSquareRootOfTheWork) {
  struct Case {
    std::uint64_t crossings;
    int threads;
    std::uint64_t denseWork;
    int expected;
  };
  for (const Case& c :
       {Case{0, 15, 1000, 1}, Case{3999, 15, 1000, 1}, Case{4000, 15, 1000, 2},
        Case{9096, 15, 1000, 3}, Case{35162, 15, 1000, 5}, Case{1'000'000'000, 15, 1000, 15},
        Case{10, 8, 0, 8}, Case{1'000'000, 1, 1, 1}, Case{~std::uint64_t{0}, 4, 1, 4}}) {
    EXPECT_EQ(threadsForWork(c.crossings, c.threads, c.denseWork), c.expected) << c.crossings;
  }
}

}  // namespace
}  // namespace gridlevs
