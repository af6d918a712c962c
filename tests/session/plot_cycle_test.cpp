#include "session/plot_cycle.h"

#include <gtest/gtest.h>

#include <string>

#include "display/console.h"
#include "display/plot_surface.h"
#include "support/fake_cell_display.h"
#include "support/recording_plot_device.h"
#include "support/runtime_error_matchers.h"
#include "support/scripted_keyboard.h"

namespace gridlevs {
namespace {

using testing::FakeCellDisplay;
using testing::ScriptedKeyboard;

// A keyboard that notes, in the drawing log, where the program waited for an answer.
class PromptLoggingKeyboard : public ScriptedKeyboard {
 public:
  explicit PromptLoggingKeyboard(std::string& log) : log_(log) {}
  Key readKey() override {
    if (log_.empty() || log_.back() != 'P') log_ += 'P';
    return ScriptedKeyboard::readKey();
  }

 private:
  std::string& log_;
};

// A device that logs each drawing call as F (frame colour) or C (contour colour), one letter
// per run of calls of the same colour.
class LoggingDevice : public RecordingPlotDevice {
 public:
  explicit LoggingDevice(std::string& log) : log_(log) { raster = false; }
  void plotPixel(std::int16_t px, std::int16_t py, int colour) override {
    note(colour);
    RecordingPlotDevice::plotPixel(px, py, colour);
  }
  void drawPixelLine(std::int16_t ax, std::int16_t ay, std::int16_t bx, std::int16_t by,
                     int colour) override {
    note(colour);
    RecordingPlotDevice::drawPixelLine(ax, ay, bx, by, colour);
  }

 private:
  void note(int colour) {
    EXPECT_TRUE(raster) << "drawing before plot mode";
    const char letter = colour == 2 ? 'F' : colour == 1 ? 'C' : '?';
    if (log_.empty() || log_.back() != letter) log_ += letter;
  }
  std::string& log_;
};

struct CycleFixture {
  CycleFixture() : keyboard(log), device(log), console(cells, keyboard, nullptr), surface(device) {}

  void run(const Grid& grid) {
    runPlotCycle(
        grid,
        [this] {
          log += 'G';
          device.raster = true;
          cells.resize(30, 80);
          console.modeChanged();
          surface.resetSurface();
        },
        surface, console);
  }

  std::string log;
  FakeCellDisplay cells;
  PromptLoggingKeyboard keyboard;
  LoggingDevice device;
  Console console;
  PlotSurface surface;
};

// Two rows and two columns crossed by the level 1.
Grid slope() {
  Grid grid({2, 2, 1, 1, 0, 0}, 1, 1);
  grid.setValue(1, 0, 2);
  grid.setValue(1, 1, 2);
  return grid;
}

TEST(PlotCycleTest, DrawsFrameContoursFrameThenAsksAndRepeatsOnM) {
  CycleFixture f;
  f.keyboard.keys("M{Enter}{Pause} m {Enter}{Pause}E{Enter}");
  f.run(slope());
  // Plot mode, frame, contours, frame, prompt; then per M: contours, frame, prompt.
  EXPECT_EQ(f.log, "GFCFPCFPCFP");
  EXPECT_EQ(f.keyboard.remaining(), 0u);
  // The prompt stands at row 5, column 50, written anew over the last one: the m of " m "
  // is not erased.
  EXPECT_EQ(f.cells.rowText(5), std::string(49, ' ') + "(M)ore or (E)nd ? Em");
}

TEST(PlotCycleTest, AnyOtherAnswerEndsAtOnce) {
  for (const char* answer : {"E", "e", "x", "", "More"}) {
    CycleFixture f;
    f.keyboard.keys(std::string(answer) + "{Enter}");
    f.run(slope());
    EXPECT_EQ(f.log, "GFCFP") << answer;
  }
}

TEST(PlotCycleTest, ARejectedAnswerIsAskedAgainBelow) {
  CycleFixture f;
  f.keyboard.keys("a,b{Enter}{Pause}E{Enter}");
  f.run(slope());
  EXPECT_EQ(f.cells.rowText(7), "Redo from start");
  EXPECT_EQ(f.cells.rowText(8), "(M)ore or (E)nd ? E");
}

TEST(PlotCycleTest, AGridOfOneRowFailsInTheLayoutOverTheEmptyScreen) {
  CycleFixture f;
  Grid oneRow({1, 5, 1, 1, 0, 0}, 0, 4);
  EXPECT_RUNTIME_ERROR(f.run(oneRow), 11);
  EXPECT_EQ(f.log, "G");
}

}  // namespace
}  // namespace gridlevs
