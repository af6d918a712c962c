// Contour tracing speed: a smooth and a noisy 128 x 128 field, and ten million levels of which
// only a handful cross the grid; through a counting surface, and through the real plot surface
// into a device that draws nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "contour/contour_tracer.h"
#include "contour/plot_layout.h"
#include "display/plot_device.h"
#include "display/plot_surface.h"
#include "grid/grid.h"

namespace gridlevs {
namespace {

class CountingSurface : public PenSurface {
 public:
  void setPoint(float x, float y, int) override { add(x, y); }
  void drawLine(float, float, float xb, float yb, int) override { add(xb, yb); }
  void lineTo(float x, float y, int) override { add(x, y); }
  void drawBox(float, float, float xb, float yb, int) override { add(xb, yb); }

  std::int64_t calls = 0;
  double sum = 0;  // keeps the coordinates alive

 private:
  void add(float x, float y) {
    ++calls;
    sum += x + y;
  }
};

class NullDevice : public PlotDevice {
 public:
  bool hasRaster() const override { return true; }
  PixelExtent deviceExtent() const override { return {639, 479}; }
  void plotPixel(std::int16_t px, std::int16_t py, int) override { sum += px + py; }
  void drawPixelLine(std::int16_t, std::int16_t, std::int16_t bx, std::int16_t by, int) override {
    sum += bx + by;
  }

  std::int64_t sum = 0;
};

constexpr int kSide = 128;

Grid smoothField(float levelLow, float levelHigh, float amplitude, float offset) {
  Grid grid({kSide, kSide, levelHigh, levelLow, 0, 0}, kSide - 1, kSide - 1);
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      const double value = std::sin(i * 0.05) * std::cos(j * 0.07) + 0.3 * std::sin((i + j) * 0.11);
      grid.setValue(i, j, static_cast<float>(value / 1.3 * amplitude + offset));
    }
  }
  return grid;
}

Grid noisyField() {
  Grid grid({kSide, kSide, 3998, 0, 0, 0}, kSide - 1, kSide - 1);
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> noise(0, 4000);
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) grid.setValue(i, j, noise(random));
  }
  return grid;
}

void traceWithCounting(benchmark::State& state, const Grid& grid) {
  const ContourTracer tracer(grid);
  const PlotLayout layout = computeLayout(grid.header().rows, grid.header().cols);
  CountingSurface surface;
  for (auto _ : state) {
    tracer.traceAllLevels(layout, surface);
    benchmark::DoNotOptimize(surface.sum);
  }
  state.counters["calls/trace"] =
      static_cast<double>(surface.calls) / static_cast<double>(state.iterations());
}

// Levels -99, -97, ..., 99 over a field of -100..100.
void BM_Smooth100Levels(benchmark::State& state) {
  traceWithCounting(state, smoothField(-99, 99, 100, 0));
}
BENCHMARK(BM_Smooth100Levels)->Unit(benchmark::kMillisecond);

// Traces `grid` through the real plot surface into a device that only sums what it is given.
void traceThroughPlotSurface(benchmark::State& state, const Grid& grid) {
  const ContourTracer tracer(grid);
  const PlotLayout layout = computeLayout(kSide, kSide);
  NullDevice device;
  PlotSurface surface(device);
  surface.setWindow(0, 0, 320, 200);
  for (auto _ : state) {
    tracer.traceAllLevels(layout, surface);
    benchmark::DoNotOptimize(device.sum);
  }
}

void BM_Smooth100LevelsThroughPlotSurface(benchmark::State& state) {
  traceThroughPlotSurface(state, smoothField(-99, 99, 100, 0));
}
BENCHMARK(BM_Smooth100LevelsThroughPlotSurface)->Unit(benchmark::kMillisecond);

// The whole-run benchmark's SMOOTH100.CSV: three-decimal values 1..199, levels 1, 3, ..., 199,
// through the real plot surface (as the program traces it).
void BM_FileField100LevelsThroughPlotSurface(benchmark::State& state) {
  Grid grid({kSide, kSide, 199, 1, 0, 0}, kSide - 1, kSide - 1);
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      const double value = 100 + 99 * std::sin(i / 20.0) * std::cos(j / 17.0);
      grid.setValue(i, j, static_cast<float>(std::round(value * 1000) / 1000));
    }
  }
  traceThroughPlotSurface(state, grid);
}
BENCHMARK(BM_FileField100LevelsThroughPlotSurface)->Unit(benchmark::kMillisecond);

// Levels 0, 2, ..., 3998 over uniform noise in 0..4000: most levels cross most cells.
void BM_Noisy2000Levels(benchmark::State& state) {
  traceWithCounting(state, noisyField());
}
BENCHMARK(BM_Noisy2000Levels)->Unit(benchmark::kMillisecond);

// Levels -19 999 990, ..., 8, 10 (ten million) over a field of 0..10: only the last five cross,
// and every level is stepped through.
void BM_TenMillionLevelsFewCross(benchmark::State& state) {
  traceWithCounting(state, smoothField(-19999990, 10, 5, 5));
}
BENCHMARK(BM_TenMillionLevelsFewCross)->Unit(benchmark::kMillisecond);

// The same levels over the field shifted below them: the series ends once the grid is passed.
void BM_TenMillionLevelsAboveTheGrid(benchmark::State& state) {
  traceWithCounting(state, smoothField(0, 19999998, 5, 5));
}
BENCHMARK(BM_TenMillionLevelsAboveTheGrid)->Unit(benchmark::kMillisecond);

void BM_BuildCellIndex(benchmark::State& state) {
  const Grid grid = noisyField();
  for (auto _ : state) {
    const ContourTracer tracer(grid);
    benchmark::DoNotOptimize(tracer.cellRows());
  }
}
BENCHMARK(BM_BuildCellIndex)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gridlevs

BENCHMARK_MAIN();
