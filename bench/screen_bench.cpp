// Costs of the screen: drawing lines into the raster (per pixel) and encoding one 640 x 480 PNG.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "display/pixel_line.h"
#include "display/screen_display.h"
#include "platform/host/png_encoder.h"
#include "platform/host/stream_screen.h"
#include "platform/present/null_presenter.h"

namespace gridlevs {
namespace {

struct PlotScreen {
  StreamScreen text;  // a text screen that shows nothing
  NullPresenter presenter;
  ScreenDisplay display{text, presenter, nullptr};

  PlotScreen() {
    display.saveStartupDisplay();
    display.enterPlotMode();
  }
};

struct CountingSink {
  std::int64_t pixels = 0;
  void pixel(int, int) { ++pixels; }
  void row(int, int first, int last) { pixels += last - first + 1; }
  void column(int, int first, int last) { pixels += last - first + 1; }
};

// Lines with ends up to `reach` pixels apart, a few of them partly off the screen.
std::vector<LineEnds> randomLines(int count, int reach) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> x(-20, 659);
  std::uniform_int_distribution<int> y(-20, 499);
  std::uniform_int_distribution<int> step(-reach, reach);
  std::vector<LineEnds> lines;
  for (int i = 0; i < count; ++i) {
    const PixelPoint a{x(random), y(random)};
    lines.push_back({a, {a.x + step(random), a.y + step(random)}});
  }
  return lines;
}

std::int64_t pixelsOf(const std::vector<LineEnds>& lines) {
  CountingSink sink;
  for (LineEnds line : lines) {
    if (clipLine({0, 0, 639, 479}, line)) rasteriseLine(line, sink);
  }
  return sink.pixels;
}

void BM_DrawPixelLine(benchmark::State& state) {
  auto screen = std::make_unique<PlotScreen>();
  const std::vector<LineEnds> lines = randomLines(4096, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (const LineEnds& line : lines) {
      screen->display.drawPixelLine(
          static_cast<std::int16_t>(line.a.x), static_cast<std::int16_t>(line.a.y),
          static_cast<std::int16_t>(line.b.x), static_cast<std::int16_t>(line.b.y), 1);
    }
    benchmark::DoNotOptimize(screen->display.raster().pixels.data());
  }
  // items/s is pixels per second.
  state.SetItemsProcessed(state.iterations() * pixelsOf(lines));
  state.counters["lines"] = static_cast<double>(lines.size());
}
// Contour segments are a few pixels long; frame lines run across the screen.
BENCHMARK(BM_DrawPixelLine)->Arg(3)->Arg(40)->Arg(600);

void BM_EncodePng(benchmark::State& state) {
  auto screen = std::make_unique<PlotScreen>();
  for (const LineEnds& line : randomLines(20000, 6)) {
    screen->display.drawPixelLine(static_cast<std::int16_t>(line.a.x),
                                  static_cast<std::int16_t>(line.a.y),
                                  static_cast<std::int16_t>(line.b.x),
                                  static_cast<std::int16_t>(line.b.y), 1 + line.a.x % 15);
  }
  std::vector<std::uint8_t> png;
  for (auto _ : state) {
    png.clear();
    encodePng(screen->display.raster(), png, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}
// A busy picture of 20 000 short lines at zlib levels 0, 1 (the one used) and 6.
BENCHMARK(BM_EncodePng)->Arg(0)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gridlevs

BENCHMARK_MAIN();
