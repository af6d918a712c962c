// The tracer against a plain evaluation of its formulas in extended precision (the way the
// tracer was first written): the same calls, in the same order, with the same bits, and the
// same error after the same calls, on random grids of every magnitude.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/arithmetic.h"
#include "base/bit_cast.h"
#include "base/run_time_error.h"
#include "base/source_location.h"
#include "contour/contour_tracer.h"
#include "contour/level_chunks.h"
#include "display/screen_display.h"
#include "support/fake_presenter.h"
#include "support/fake_text_screen.h"
#include "support/recording_plot_device.h"
#include "support/recording_surface.h"
#include "support/reference_tracer.h"

namespace gridlevs {
namespace {

using testing::referenceTrace;

// ---- Random grids ----

struct Outcome {
  std::vector<SurfaceCall> calls;
  std::optional<int> error;
};

template <typename Trace>
Outcome record(Trace&& trace) {
  RecordingSurface surface;
  Outcome outcome;
  try {
    trace(surface);
  } catch (const RunTimeError& error) {
    outcome.error = error.number();
  }
  outcome.calls = std::move(surface.calls);
  return outcome;
}

class FieldSource {
 public:
  explicit FieldSource(std::uint32_t seed) : random_(seed) {}

  std::uint32_t bits() { return static_cast<std::uint32_t>(random_()); }
  int below(int n) { return static_cast<int>(bits() % static_cast<std::uint32_t>(n)); }
  float uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
  }

  // A single with a random significand and a biased exponent in [low, high], either sign.
  float withExponent(int low, int high) {
    const auto exponent = static_cast<std::uint32_t>(low + below(high - low + 1));
    std::uint32_t fraction = bits() & 0x7F'FFFF;
    if (below(3) == 0) fraction &= ~((1u << below(23)) - 1);
    return bitCast<float>((bits() % 2) << 31 | exponent << 23 | fraction);
  }

  enum class Kind {
    kSmallWhole,   // -6 ... 6: ties with the levels, exact sums on midpoints
    kWide,         // uniform in -50 ... 50
    kSmooth,       // a smooth surface
    kDecimal,      // three-decimal values near 100, as grid files hold them
    kHuge,         // 1e30 ... FLT_MAX, either sign: coefficients overflow
    kTiny,         // subnormals up to 1e-30, and zeros
    kMixed,        // any finite single
    kQuarterSteps  // multiples of 1/4 of mixed sizes: exact quotients on midpoints
  };
  static constexpr int kKinds = 8;

  float value(Kind kind, int i, int j, float phase) {
    switch (kind) {
      case Kind::kSmallWhole:
        return static_cast<float>(below(13) - 6);
      case Kind::kWide:
        return uniform(-50, 50);
      case Kind::kSmooth:
        return static_cast<float>(std::sin(i * 0.7 + phase) * 8 + std::cos(j * 0.4) * 8);
      case Kind::kDecimal:
        return std::round((100 + 99 * std::sin(i / 3.0 + phase) * std::cos(j / 2.7)) * 1000) /
               1000.0f;
      case Kind::kHuge:
        return withExponent(227, 254);
      case Kind::kTiny:
        return below(5) == 0 ? 0.0f : withExponent(0, 27);
      case Kind::kMixed:
        return withExponent(0, 254);
      case Kind::kQuarterSteps:
        return static_cast<float>(below(4001) - 2000) / 4 * (below(4) == 0 ? 1024.0f : 1.0f);
    }
    return 0;
  }

  // Levels that meet the values: near one of them, or anywhere now and then.
  float level(float near) {
    switch (below(6)) {
      case 0:
        return withExponent(0, 254);
      case 1:
        return near;
      case 2:
        return static_cast<float>(below(41) - 20);
      default:
        return near + uniform(-20, 20);
    }
  }

 private:
  std::mt19937 random_;
};

struct RandomCase {
  Grid grid;
  PlotLayout layout;
};

RandomCase randomCase(FieldSource& source) {
  const int rowBound = 1 + source.below(9);
  const int columnBound = 1 + source.below(9);
  const auto kind = static_cast<FieldSource::Kind>(source.below(FieldSource::kKinds));
  const float phase = source.uniform(0, 6);
  std::vector<float> values;
  for (int n = 0; n < (rowBound + 1) * (columnBound + 1); ++n) {
    values.push_back(source.value(kind, n / (columnBound + 1), n % (columnBound + 1), phase));
  }
  const float low =
      source.level(values[static_cast<std::size_t>(source.below(static_cast<int>(values.size())))]);
  const float high = low + static_cast<float>(source.below(4) == 0 ? 1 : source.below(60));
  const auto rows = static_cast<float>(rowBound + 1);
  const auto cols = static_cast<float>(columnBound + 1);
  Grid grid({rows, cols, high, low, 0, 0}, rowBound, columnBound);
  for (std::size_t n = 0; n < values.size(); ++n) {
    const int i = static_cast<int>(n) / (columnBound + 1);
    grid.setValue(i, static_cast<int>(n) % (columnBound + 1), values[n]);
  }
  // Mostly the layout the plot uses; sometimes one of odd sizes, to reach the coordinates'
  // slow paths (tiny and huge scales, origins far from the offsets, overflow).
  PlotLayout layout = computeLayout(rows, cols);
  if (source.below(4) == 0) {
    layout.scale = source.below(2) ? source.withExponent(0, 254) : source.uniform(0.01f, 300);
    layout.originX = source.below(2) ? 5 : source.withExponent(0, 254);
    layout.originY = source.below(2) ? 5 : source.withExponent(0, 254);
  }
  return {std::move(grid), layout};
}

std::string describe(const Grid& grid, const PlotLayout& layout) {
  std::string text = "levels " + std::to_string(grid.header().levelLow) + " .. " +
                     std::to_string(grid.header().levelHigh) + ", scale " +
                     std::to_string(layout.scale) + "\n";
  char buffer[32];
  for (int i = 0; i <= grid.rowBound(); ++i) {
    for (int j = 0; j <= grid.columnBound(); ++j) {
      std::snprintf(buffer, sizeof buffer, "%a ", static_cast<double>(grid.value(i, j)));
      text += buffer;
    }
    text += "\n";
  }
  return text;
}

TEST(ContourTracerReferenceTest, RandomGridsGiveTheCallsOfTheExtendedEvaluation) {
  FieldSource source(20260114);
  int drawn = 0;
  int failed = 0;
  for (int trial = 0; trial < 2500; ++trial) {
    const RandomCase c = randomCase(source);
    const ContourTracer tracer(c.grid);
    const Outcome expected =
        record([&](PenSurface& surface) { referenceTrace(c.grid, tracer, c.layout, surface); });
    const Outcome actual =
        record([&](PenSurface& surface) { tracer.traceAllLevels(c.layout, surface); });
    ASSERT_EQ(actual.error, expected.error) << "trial " << trial << "\n"
                                            << describe(c.grid, c.layout);
    ASSERT_EQ(actual.calls, expected.calls) << "trial " << trial << "\n"
                                            << describe(c.grid, c.layout);
    drawn += expected.calls.empty() ? 0 : 1;
    failed += expected.error ? 1 : 0;
  }
  // The cases reach both drawing and the overflow errors in good numbers.
  EXPECT_GT(drawn, 1000);
  EXPECT_GT(failed, 100);
}

// Through the real plot surface the tracer calls it directly rather than through PenSurface:
// the pixels must be those the extended evaluation draws through the same surface.
TEST(ContourTracerReferenceTest, ThroughThePlotSurfaceThePixelsAreTheSame) {
  FieldSource source(20260115);
  for (int trial = 0; trial < 600; ++trial) {
    const RandomCase c = randomCase(source);
    const ContourTracer tracer(c.grid);
    const auto pixels = [&](auto&& trace) {
      RecordingPlotDevice device;
      PlotSurface surface(device);
      surface.setWindow(0, 0, 320, 200);
      std::optional<int> error;
      try {
        trace(surface);
      } catch (const RunTimeError& e) {
        error = e.number();
      }
      return std::make_pair(device.calls, error);
    };
    const auto expected =
        pixels([&](PlotSurface& surface) { referenceTrace(c.grid, tracer, c.layout, surface); });
    const auto actual =
        pixels([&](PlotSurface& surface) { tracer.traceAllLevels(c.layout, surface); });
    ASSERT_EQ(actual, expected) << "trial " << trial << "\n" << describe(c.grid, c.layout);
  }
}

// Cells whose sums sit exactly on single midpoints or just beside them, and levels that make
// exact quotients: the double forms must hand these to the extended evaluation or prove them.
TEST(ContourTracerReferenceTest, MidpointAndHugeCornerCasesMatch) {
  const float m = 1.0f + 0x1p-23f;  // 1 and one unit
  struct Case {
    std::array<float, 4> corners;  // z00, z01, z10, z11
    float level;
  };
  const Case cases[] = {
      {{0, 1 + 0x1p-23f, 0.5f, 2}, 0.75f},
      {{1, m, 0x1p-24f, 1 + 0x1p-24f}, 1.0000001f},
      {{0x1p24f, 0x1p24f + 2, 0x1p24f + 1, 0x1p24f + 6}, 0x1p24f + 1},
      {{-3e38f, 3e38f, 0, 0}, 0},             // dx overflows
      {{0, 1e-30f, 1e20f, 1e20f}, 1e10f},     // u overflows
      {{0, 1e-45f, 1e-45f, 3e-45f}, 1e-45f},  // subnormal everything
      {{-0.0f, 0.0f, -0.0f, 1}, 0.0f},        // signed zeros
      {{1e-30f, 1e30f, -1e30f, 1e-30f}, 0},   // exponents far apart
      {{3.0f, 1.0f, 3.0f, 1.0f}, 2.0f},
      {{0, 3, 3, 0}, 1.5f},
  };
  for (const Case& c : cases) {
    Grid grid({2, 2, c.level, c.level, 0, 0}, 1, 1);
    grid.setValue(0, 0, c.corners[0]);
    grid.setValue(0, 1, c.corners[1]);
    grid.setValue(1, 0, c.corners[2]);
    grid.setValue(1, 1, c.corners[3]);
    const ContourTracer tracer(grid);
    for (const float scale : {180.0f, 1.0f + 0x1p-23f, 3e38f, 1e-30f}) {
      PlotLayout layout = computeLayout(2, 2);
      layout.scale = scale;
      const Outcome expected =
          record([&](PenSurface& surface) { referenceTrace(grid, tracer, layout, surface); });
      const Outcome actual =
          record([&](PenSurface& surface) { tracer.traceAllLevels(layout, surface); });
      EXPECT_EQ(actual.error, expected.error) << describe(grid, layout);
      EXPECT_EQ(actual.calls, expected.calls) << describe(grid, layout);
    }
  }
}

// Scales near the single range overflow the stored offsets scale * i and scale * j, or the
// coordinates made from them: the plain loop raises error 6 partway through the first level, and
// so must both ways of finding cells, after the same calls.
TEST(ContourTracerReferenceTest, OffsetsBeyondTheSingleRangeRaiseWhereThePlainLoopDoes) {
  // Sloping both ways, and rising by rows only (so that pass B alone draws, its x from the
  // column's table).
  const auto gridOf = [](int across) {
    Grid g({4, 4, 9, 1, 0, 0}, 3, 3);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) g.setValue(i, j, static_cast<float>(i * 3 + j * across));
    }
    return g;
  };
  int drewBeforeFailing = 0;
  for (const int across : {1, 0}) {
    const Grid grid = gridOf(across);
    const ContourTracer tracer(grid);
    for (const float scale : {1e38f, 1.2e38f, 2e38f, 3e38f, FLT_MAX, INFINITY, NAN, 1e30f}) {
      PlotLayout layout = computeLayout(4, 4);
      layout.scale = scale;
      const Outcome expected =
          record([&](PenSurface& surface) { referenceTrace(grid, tracer, layout, surface); });
      const Outcome actual =
          record([&](PenSurface& surface) { tracer.traceAllLevels(layout, surface); });
      EXPECT_EQ(actual.error, expected.error) << scale << " across " << across;
      EXPECT_EQ(actual.calls, expected.calls) << scale << " across " << across;
      drewBeforeFailing += expected.error && !expected.calls.empty() ? 1 : 0;
    }
  }
  EXPECT_GT(drewBeforeFailing, 2);
}

// ---- Tracing on threads ----

// What the screen holds after a tracing: its pixels, the rows it reports changed, the pen, and
// the error that stopped the tracing.
struct Picture {
  std::vector<std::uint8_t> pixels;
  std::vector<std::string> presented;
  PenPixel pen;
  std::optional<int> error;

  friend bool operator==(const Picture&, const Picture&) = default;
};

template <typename Trace>
Picture drawOnScreen(Trace&& trace) {
  testing::FakeTextScreen text;
  std::vector<std::string> log;
  testing::FakePresenter presenter{"screen", log};
  ScreenDisplay display(text, presenter, nullptr);
  PlotSurface surface(display);
  display.addModeListener([&] { surface.resetSurface(); });
  display.saveStartupDisplay();
  display.enterPlotMode();
  surface.setWindow(0, 0, 320, 200);
  surface.drawBox(10, 10, 300, 190, 2);  // the contours draw over other colours
  display.beforeInput();
  log.clear();
  Picture picture;
  try {
    trace(surface);
  } catch (const RunTimeError& error) {
    picture.error = error.number();
  }
  display.beforeInput();
  picture.pixels.assign(presenter.last.pixels.begin(), presenter.last.pixels.end());
  picture.presented = log;
  picture.pen = surface.pen();
  return picture;
}

// Restores one thread after a test that sets more.
struct ThreadsForTest {
  ThreadsForTest(int threads, std::uint64_t denseWork) {
    ContourTracer::setThreadCount(threads, denseWork);
  }
  ~ThreadsForTest() { ContourTracer::setThreadCount(1); }
  ThreadsForTest(const ThreadsForTest&) = delete;
  ThreadsForTest& operator=(const ThreadsForTest&) = delete;
};

// The calls in order's picture of `grid`, which the tracer must draw on each of `threads`
// (every map counting as dense).
Picture expectTheCallsInOrder(const Grid& grid, std::initializer_list<int> threads,
                              const std::string& label = "") {
  const ContourTracer tracer(grid);
  const PlotLayout layout = computeLayout(grid.header().rows, grid.header().cols);
  const Picture expected =
      drawOnScreen([&](PlotSurface& surface) { referenceTrace(grid, tracer, layout, surface); });
  for (const int count : threads) {
    const ThreadsForTest setting(count, 0);
    EXPECT_EQ(drawOnScreen([&](PlotSurface& surface) { tracer.traceAllLevels(layout, surface); }),
              expected)
        << label << count << " threads";
  }
  return expected;
}

// On the screen the tracer draws into private pictures, on threads when asked (every map counts
// as dense here): the screen must end as the calls one by one leave it.
TEST(ContourTracerReferenceTest, OnThreadsThePictureIsTheOneOfTheCallsInOrder) {
  FieldSource source(20260116);
  for (int trial = 0; trial < 150; ++trial) {
    const RandomCase c = randomCase(source);
    const ContourTracer tracer(c.grid);
    const Picture expected = drawOnScreen(
        [&](PlotSurface& surface) { referenceTrace(c.grid, tracer, c.layout, surface); });
    for (int threads = 1; threads <= 8; threads += trial % 2 + 1) {
      const ThreadsForTest setting(threads, 0);
      const Picture actual =
          drawOnScreen([&](PlotSurface& surface) { tracer.traceAllLevels(c.layout, surface); });
      ASSERT_EQ(actual, expected) << "trial " << trial << ", " << threads << " threads\n"
                                  << describe(c.grid, c.layout);
    }
  }
}

// A sloping map with a cell whose cross term overflows, first crossed halfway up the levels:
// the levels below are drawn whole, that level up to the cell, and none after it.
TEST(ContourTracerReferenceTest, OverflowPartwayOnThreadsLeavesWhatTheCallsInOrderDrew) {
  constexpr int kSide = 24;
  Grid grid({kSide, kSide, 99, 1, 0, 0}, kSide - 1, kSide - 1);
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      grid.setValue(i, j, static_cast<float>(100.0 * (i + j) / (2 * (kSide - 1))));
    }
  }
  grid.setValue(12, 12, 50.5f);
  grid.setValue(12, 13, 3e38f);
  grid.setValue(13, 12, 3e38f);
  grid.setValue(13, 13, 50.5f);
  const Picture expected = expectTheCallsInOrder(grid, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(expected.error, errors::kOverflow);
  EXPECT_GT(std::count(expected.pixels.begin(), expected.pixels.end(), contourColour), 2000);
}

// A dense noise map: most crossings repeat a trail pixel for pixel or fall in a cell whose
// pixels are all lit, and are left out. The screen, the pen and the error must still be those
// of the calls in order: at the end, where an overflowing cell first crossed late stops the
// tracing, and where the poll stops it after some level.
TEST(ContourTracerReferenceTest, DenseMapsLeaveThePictureAndPenOfTheCallsInOrder) {
  struct Case {
    int side;
    float overflowLow;  // the lowest corner of a cell whose cross term overflows; 0: none
  };
  for (const Case c : {Case{32, 0}, Case{19, 0}, Case{32, 401.5f}, Case{19, 351.5f}}) {
    std::mt19937 random(static_cast<std::uint32_t>(c.side));
    std::uniform_real_distribution<float> value(0, 600);
    const auto side = static_cast<float>(c.side);
    Grid grid({side, side, 599, 1, 0, 0}, c.side - 1, c.side - 1);
    for (int i = 0; i < c.side; ++i) {
      for (int j = 0; j < c.side; ++j) grid.setValue(i, j, std::round(value(random) * 8) / 8);
    }
    if (c.overflowLow != 0) {
      const int at = c.side * 2 / 3;
      grid.setValue(at, at, c.overflowLow);
      grid.setValue(at, at + 1, 3e38f);
      grid.setValue(at + 1, at, 3e38f);
      grid.setValue(at + 1, at + 1, c.overflowLow);
    }
    const Picture expected =
        expectTheCallsInOrder(grid, {1, 5}, "side " + std::to_string(c.side) + ", ");
    EXPECT_EQ(expected.error.has_value(), c.overflowLow != 0);
  }
  // Stopped by the poll after the 200th level: what the first 200 levels alone draw.
  const auto noise = [](float levelHigh) {
    Grid grid({32, 32, levelHigh, 1, 0, 0}, 31, 31);
    std::mt19937 random(32);
    std::uniform_real_distribution<float> value(0, 600);
    for (int i = 0; i < 32; ++i) {
      for (int j = 0; j < 32; ++j) grid.setValue(i, j, value(random));
    }
    grid.setValue(0, 0, 0);  // every level crosses the first cell, and so is polled after
    grid.setValue(0, 1, 600);
    return grid;
  };
  const Grid grid = noise(599);
  const Grid shorter = noise(1 + 2 * 199);
  const PlotLayout layout = computeLayout(32, 32);
  const ContourTracer part(shorter);
  Picture expected =
      drawOnScreen([&](PlotSurface& surface) { referenceTrace(shorter, part, layout, surface); });
  expected.error = errors::kIllegalFunctionCall;
  ContourTracer stopped(grid);
  int polls = 0;
  stopped.setLevelPoll([&] {
    if (++polls == 200) raiseError(errors::kIllegalFunctionCall);
  });
  EXPECT_EQ(drawOnScreen([&](PlotSurface& surface) { stopped.traceAllLevels(layout, surface); }),
            expected);
}

// A repeat needs every scan line on the same side at both levels, not only the same pixels. In
// this cell the middle scan line of each pass is nearly flat: its point leaves the cell within
// one level step (below 0 at level 1, at three quarters at 3, above 1 at 5) while the other
// lines keep their pixels for many levels, so level 1 and the levels looked ahead from it have
// the same pixels, and level 3 alone draws the point and the two lines to it. A repeat, proven
// from the quotients or found by looking ahead, must not reach over level 3.
TEST(ContourTracerReferenceTest, ANearlyFlatScanLineIsNoRepeat) {
  constexpr int kSide = 40;
  Grid grid({kSide, kSide, 599, 1, 0, 0}, kSide - 1, kSide - 1);
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) grid.setValue(i, j, -2497);
  }
  grid.setValue(20, 21, 2503);
  grid.setValue(21, 20, 2502.25f);
  grid.setValue(21, 21, -2496.75f);
  expectTheCallsInOrder(grid, {1, 3});
}

// Repeats are proven from the quotients found at one level (no later level worked out): the
// levels up to where a scan line's t could reach the next pixel step, or 0 or 1, less a margin
// for the roundings. On a map of odd whole numbers, with odd levels, corners lie on levels, so
// t reaches 0 or 1 exactly at a level: where that level counted as a repeat, a point or a pixel
// would be lost there.
TEST(ContourTracerReferenceTest, RepeatsEndBeforeALevelThatMeetsACorner) {
  for (const int side : {50, 64}) {
    std::mt19937 random(static_cast<std::uint32_t>(side));
    std::uniform_int_distribution<int> value(-200, 200);
    Grid grid({static_cast<float>(side), static_cast<float>(side), 401, -401, 0, 0}, side - 1,
              side - 1);
    for (int i = 0; i < side; ++i) {
      for (int j = 0; j < side; ++j) grid.setValue(i, j, static_cast<float>(2 * value(random) + 1));
    }
    expectTheCallsInOrder(grid, {1, 4}, "side " + std::to_string(side) + ", ");
  }
}

// The poll between levels can stop the tracing, on one thread or several.
TEST(ContourTracerReferenceTest, APollThatRaisesStopsTheTracing) {
  Grid grid({12, 12, 99, 1, 0, 0}, 11, 11);
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) grid.setValue(i, j, static_cast<float>(9 * (i + j) / 2));
  }
  ContourTracer tracer(grid);
  const PlotLayout layout = computeLayout(12, 12);
  int polls = 0;
  tracer.setLevelPoll([&] { ++polls; });
  drawOnScreen([&](PlotSurface& surface) { tracer.traceAllLevels(layout, surface); });
  EXPECT_EQ(polls, 50);  // once after each level that crosses the map
  for (const int threads : {1, 4}) {
    const ThreadsForTest setting(threads, 0);
    // On threads the calling thread polls at once, then every few milliseconds.
    const int raiseAt = threads == 1 ? 3 : 1;
    polls = 0;
    tracer.setLevelPoll([&] {
      if (++polls == raiseAt) raiseError(errors::kIllegalFunctionCall);
    });
    const Picture stopped =
        drawOnScreen([&](PlotSurface& surface) { tracer.traceAllLevels(layout, surface); });
    EXPECT_EQ(stopped.error, errors::kIllegalFunctionCall) << threads << " threads";
  }
}

// Sharing a dense map's levels out among threads counts the crossings of every level first,
// twice: that is polled too, so that a long count can be ended as the drawing can.
TEST(ContourTracerReferenceTest, TheLevelsOfADenseMapAreCountedBetweenPolls) {
  Grid grid({2, 2, 40000, 0, 0, 0}, 1, 1);
  grid.setValue(0, 0, 0.0f);
  grid.setValue(0, 1, 0.0f);
  grid.setValue(1, 0, 40000.0f);
  grid.setValue(1, 1, 40000.0f);
  ContourTracer tracer(grid);
  const PlotLayout layout = computeLayout(2, 2);
  const ThreadsForTest setting(4, 0);
  std::size_t polls = 0;
  tracer.setLevelPoll([&] { ++polls; });
  drawOnScreen([&](PlotSurface& surface) { tracer.traceAllLevels(layout, surface); });
  EXPECT_GE(polls, 2 * (20000 / kPlanPollLevels));
  tracer.setLevelPoll([] { raiseError(errors::kIllegalFunctionCall); });
  EXPECT_EQ(
      drawOnScreen([&](PlotSurface& surface) { tracer.traceAllLevels(layout, surface); }).error,
      errors::kIllegalFunctionCall);
}

}  // namespace
}  // namespace gridlevs
