// One plot-mode frame per presenter: encoding a contour map and writing it into a pipe that a
// reader thread drains, as a terminal would. The kitty and inline frames include the PNG (zlib
// level 1). Each at 100 x 40 cells, and at 200 x 60 (the images doubled).
// The window's frame is timed only where a display is reachable.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "contour/contour_tracer.h"
#include "contour/plot_layout.h"
#include "display/plot_surface.h"
#include "display/screen_display.h"
#include "grid/grid.h"
#include "platform/host/stream_screen.h"
#include "platform/present/inline_presenter.h"
#include "platform/present/kitty_presenter.h"
#include "platform/present/null_presenter.h"
#include "platform/present/sixel_presenter.h"
#include "platform/present/symbols_presenter.h"
#if GRIDLEVS_HAVE_WINDOW
#include "platform/window/window_presenter.h"
#endif

namespace gridlevs {
namespace {

// A contour map as the plot cycle draws it: a 40 x 60 field of two hills and a valley, levels
// every 2 units, frame and ticks, and the prompt at row 5, column 50.
const Raster& contourMap() {
  static const Raster raster = [] {
    StreamScreen text;  // a text screen that shows nothing
    NullPresenter presenter;
    ScreenDisplay display(text, presenter, nullptr);
    display.saveStartupDisplay();
    display.enterPlotMode();
    PlotSurface surface(display);
    const int rows = 40;
    const int cols = 60;
    Grid grid({rows, cols, 98, 2, 0, 0}, rows - 1, cols - 1);
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < cols; ++j) {
        const double a = std::exp(-((i - 12) * (i - 12) + (j - 15) * (j - 15)) / 120.0);
        const double b = std::exp(-((i - 27) * (i - 27) + (j - 42) * (j - 42)) / 90.0);
        grid.setValue(i, j, static_cast<float>(50 + 45 * a - 40 * b));
      }
    }
    const PlotLayout layout = computeLayout(rows, cols);
    surface.setWindow(0, 0, 320, 200);
    drawFrameAndTicks(layout, rows, cols, surface);
    ContourTracer(grid).traceAllLevels(layout, surface);
    drawFrameAndTicks(layout, rows, cols, surface);
    const std::string prompt = "(M)ore or (E)nd ? E";
    for (std::size_t i = 0; i < prompt.size(); ++i) {
      display.putGlyph(5, 50 + static_cast<int>(i), static_cast<std::uint8_t>(prompt[i]));
    }
    return display.raster();
  }();
  return raster;
}

// A pipe whose far end is read and thrown away by a thread.
class DrainedPipe {
 public:
  DrainedPipe() {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
    reader_ = std::thread([this] {
      char buffer[65536];
      while (read(fds_[0], buffer, sizeof buffer) > 0) bytes_ += 0;
    });
  }
  ~DrainedPipe() {
    close(fds_[1]);
    reader_.join();
    close(fds_[0]);
  }
  // A terminal of 100 x 40 cells of 10 x 20 pixels unless told otherwise.
  TerminalOutput output(TerminalSize size = {100, 40, {1000, 800}}) {
    TerminalOutput output = terminalOutputForFd(fds_[1]);
    output.size = [size] { return size; };
    return output;
  }

 private:
  int fds_[2];
  std::atomic<long> bytes_{0};
  std::thread reader_;
};

// Counts the bytes each frame writes.
TerminalOutput counted(TerminalOutput output, std::size_t& bytes) {
  auto write = output.write;
  output.write = [write, &bytes](std::string_view frame) {
    bytes = frame.size();
    write(frame);
  };
  return output;
}

enum class Frames : std::uint8_t { kPresent, kPresentAgain };

void presentFrames(benchmark::State& state, Presenter& presenter, std::size_t& bytes,
                   RowSpan changed, Frames frames = Frames::kPresent) {
  const Raster& raster = contourMap();
  if (!presenter.begin()) {
    state.SkipWithError("the presenter cannot show the picture here");
    return;
  }
  presenter.present(raster, {0, Raster::kHeight});
  for (auto _ : state) {
    if (frames == Frames::kPresentAgain) {
      presenter.presentAgain(raster);  // all of it, as after a resize
    } else {
      presenter.present(raster, changed);
    }
  }
  state.counters["bytes/frame"] = static_cast<double>(bytes);  // before end() writes its own
  presenter.end();
}

constexpr RowSpan kWholePicture{0, Raster::kHeight};
constexpr RowSpan kPromptRow{64, 80};  // a key typed at the prompt changes one cell row

void BM_KittyFrame(benchmark::State& state) {
  DrainedPipe pipe;
  std::size_t bytes = 0;
  KittyPresenter presenter(counted(pipe.output(), bytes));
  presentFrames(state, presenter, bytes, kWholePicture);
}
BENCHMARK(BM_KittyFrame)->Unit(benchmark::kMillisecond);

void BM_SixelFrame(benchmark::State& state) {
  DrainedPipe pipe;
  std::size_t bytes = 0;
  SixelPresenter presenter(counted(pipe.output(), bytes), {10, 20});
  presentFrames(state, presenter, bytes, kWholePicture);
}
BENCHMARK(BM_SixelFrame)->Unit(benchmark::kMillisecond);

void BM_SymbolsFrame(benchmark::State& state) {
  DrainedPipe pipe;
  std::size_t bytes = 0;
  SymbolsPresenter presenter(counted(pipe.output(), bytes), {});
  presentFrames(state, presenter, bytes, kWholePicture);
}
BENCHMARK(BM_SymbolsFrame)->Unit(benchmark::kMillisecond);

void BM_SymbolsPromptRow(benchmark::State& state) {
  DrainedPipe pipe;
  std::size_t bytes = 0;
  SymbolsPresenter presenter(counted(pipe.output(), bytes), {});
  presentFrames(state, presenter, bytes, kPromptRow);
}
BENCHMARK(BM_SymbolsPromptRow)->Unit(benchmark::kMillisecond);

// A terminal of 200 x 60 cells of 10 x 20 pixels: the images doubled (1280 x 960), the symbols
// view 160 x 60 cells; and xterm's 80 x 24 cells of 6 x 13 pixels, the images scaled down.
constexpr TerminalSize kLarge{200, 60, {2000, 1200}};
constexpr TerminalSize kSmall{80, 24, {480, 312}};

void BM_KittyFrame200x60(benchmark::State& state) {
  DrainedPipe pipe;
  std::size_t bytes = 0;
  KittyPresenter presenter(counted(pipe.output(kLarge), bytes), {10, 20});
  presentFrames(state, presenter, bytes, kWholePicture);
}
BENCHMARK(BM_KittyFrame200x60)->Unit(benchmark::kMillisecond);

void BM_InlineFrame200x60(benchmark::State& state) {
  DrainedPipe pipe;
  std::size_t bytes = 0;
  InlinePresenter presenter(counted(pipe.output(kLarge), bytes), {10, 20});
  presentFrames(state, presenter, bytes, kWholePicture);
}
BENCHMARK(BM_InlineFrame200x60)->Unit(benchmark::kMillisecond);

void BM_SixelFrame200x60(benchmark::State& state) {
  DrainedPipe pipe;
  std::size_t bytes = 0;
  SixelPresenter presenter(counted(pipe.output(kLarge), bytes), {10, 20});
  presentFrames(state, presenter, bytes, kWholePicture);
}
BENCHMARK(BM_SixelFrame200x60)->Unit(benchmark::kMillisecond);

void BM_SixelFrameSmall(benchmark::State& state) {
  DrainedPipe pipe;
  std::size_t bytes = 0;
  SixelPresenter presenter(counted(pipe.output(kSmall), bytes), {6, 13});
  presentFrames(state, presenter, bytes, kWholePicture);
}
BENCHMARK(BM_SixelFrameSmall)->Unit(benchmark::kMillisecond);

void BM_SymbolsWhole200x60(benchmark::State& state) {
  DrainedPipe pipe;
  std::size_t bytes = 0;
  SymbolsPresenter presenter(counted(pipe.output(kLarge), bytes), {});
  presentFrames(state, presenter, bytes, kWholePicture, Frames::kPresentAgain);
}
BENCHMARK(BM_SymbolsWhole200x60)->Unit(benchmark::kMillisecond);

void BM_SymbolsPromptRow200x60(benchmark::State& state) {
  DrainedPipe pipe;
  std::size_t bytes = 0;
  SymbolsPresenter presenter(counted(pipe.output(kLarge), bytes), {});
  presentFrames(state, presenter, bytes, kPromptRow);
}
BENCHMARK(BM_SymbolsPromptRow200x60)->Unit(benchmark::kMillisecond);

#if GRIDLEVS_HAVE_WINDOW
void BM_WindowFrame(benchmark::State& state) {
  WindowPresenter presenter;
  std::size_t bytes = 0;
  presentFrames(state, presenter, bytes, kWholePicture);
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace gridlevs

BENCHMARK_MAIN();
