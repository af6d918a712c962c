// The screen display: text mode passed to the text screen, plot mode on the raster (pixels,
// lines, glyph cells, scrolling, the cursor), presenting, and the way back to text.
#include "display/screen_display.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "display/font.h"
#include "support/fake_presenter.h"
#include "support/fake_text_screen.h"
#include "support/runtime_error_matchers.h"

namespace gridlevs {
namespace {

using testing::FakePresenter;
using testing::FakeTextScreen;
using Calls = std::vector<std::string>;

// Both fake presenters write to one log, so a test sees the order of calls between them as well as
// the calls themselves. The text screen keeps its own log, which means the order of a text call
// against a presenter call can't be read from either.
class ScreenDisplayTest : public ::testing::Test {
 protected:
  // Everything the display did to its presenters since the last call.
  Calls takePresenterLog() { return std::exchange(presenterLog, {}); }
  // Takes the calls out and leaves the log empty, so the next expectation covers just what
  // happened since. Tests that read text.calls directly leave the entries in place.
  Calls takeTextLog() { return std::exchange(text.calls, {}); }

  // The start-up display is saved before the mode changes, as in the tests that do these steps by
  // hand. Dropping both logs hides the begin and suspend calls, but the cleared picture is still
  // waiting to be presented: the first beforeInput() after this sends rows 0..480.
  void enterPlot() {
    display.saveStartupDisplay();
    display.enterPlotMode();
    takePresenterLog();
    takeTextLog();
  }

  // Counts over the whole raster. Comparing the number of zeros with width times height therefore
  // also catches a stray pixel far from the place a test looks at.
  int countPixels(int colour) const {
    int count = 0;
    for (std::uint8_t pixel : display.raster().pixels) count += pixel == colour ? 1 : 0;
    return count;
  }
  std::uint8_t at(int x, int y) const { return display.raster().at(x, y); }

  // The 25 rows and the start cursor 7,12 differ from plot mode's 30 rows and 1,1, so an answer
  // shows which mode gave it.
  FakeTextScreen text{25, 80, {7, 12}};
  // Declared ahead of the presenters because members are initialised in this order and both
  // presenters are built with it. The display comes last for the same reason: it takes the text
  // screen and both presenters.
  Calls presenterLog;
  FakePresenter presenter{"screen", presenterLog};
  FakePresenter snapshot{"snapshot", presenterLog};
  ScreenDisplay display{text, presenter, &snapshot};
};

TEST_F(ScreenDisplayTest, TextModeGoesToTheTextScreen) {
  display.saveStartupDisplay();
  EXPECT_FALSE(display.hasRaster());
  EXPECT_EQ(display.cellRows(), 25);
  EXPECT_EQ(display.cellColumns(), 80);
  EXPECT_EQ(display.startCursor(), (CellPosition{7, 12}));
  // Saving the start-up state and asking for sizes don't count as use; the output calls below do.
  EXPECT_FALSE(display.displayUsed());

  // An array of two bytes rather than a string literal, so no terminating zero is passed on as a
  // third glyph.
  const std::uint8_t ok[] = {'O', 'K'};
  display.putGlyph(3, 4, 'A');
  display.putGlyphs(3, 5, ok);
  display.blankCells(2, 1, 80);
  display.scrollTextArea(1, 24);
  display.showCursor(3, 7, CursorShape::kInsert);
  display.hideCursor();
  display.soundBeep();
  display.plotPixel(1, 1, 15);  // no raster in text mode: ignored
  display.beforeInput();
  EXPECT_TRUE(display.displayUsed());
  // Neither the ignored pixel nor beforeInput() leaves an entry here. The single glyph is logged
  // by its code, 65 for 'A'.
  EXPECT_EQ(takeTextLog(),
            (Calls{"standardColours", "putGlyph 3,4 65", "putGlyphs 3,5 OK", "blank 2,1 80",
                   "scroll 1,24", "showCursor 3,7 insert", "hideCursor", "beep"}));
  EXPECT_TRUE(takePresenterLog().empty());
  EXPECT_EQ(countPixels(0), Raster::kWidth * Raster::kHeight);

  display.restoreStartupDisplay();
  // The earlier take emptied the log, so this is the restore alone. In text mode the text is kept;
  // leaving from plot mode gives "restore clear" instead.
  EXPECT_EQ(takeTextLog(), (Calls{"restore keep"}));
  EXPECT_TRUE(takePresenterLog().empty());
}

TEST_F(ScreenDisplayTest, PlotModeRefusedWhenThePictureCannotBeShown) {
  Calls log;
  // The last argument makes this presenter unable to show a picture, which enterPlotMode() must
  // turn into a run-time error.
  FakePresenter unavailable{"screen", log, false};
  ScreenDisplay refusing{text, unavailable, nullptr};
  refusing.saveStartupDisplay();
  EXPECT_RUNTIME_ERROR(refusing.enterPlotMode(), errors::kIllegalFunctionCall);
  EXPECT_FALSE(refusing.inPlotMode());
  EXPECT_FALSE(refusing.hasRaster());
  EXPECT_EQ(refusing.cellRows(), 25);
  EXPECT_EQ(text.calls, (Calls{"standardColours"}));  // the text screen stays as it is

  refusing.restoreStartupDisplay();
  EXPECT_EQ(text.calls.back(), "restore keep");
  // A begin that failed is not paired with an end, not even when the start-up display is restored.
  EXPECT_EQ(log, (Calls{"screen begin"}));
}

TEST_F(ScreenDisplayTest, EnteringPlotModeSetsUpTheRasterBeforeTheListenersRun) {
  std::vector<std::string> seen;
  // The listener writes down what the display reports at the moment it is called. "1 30x80" means
  // that the raster exists and the cell grid has already changed; a listener run too early would
  // record 25 rows.
  display.addModeListener([&] {
    seen.push_back(std::to_string(display.hasRaster()) + " " + std::to_string(display.cellRows()) +
                   "x" + std::to_string(display.cellColumns()));
  });
  display.saveStartupDisplay();
  display.enterPlotMode();
  EXPECT_EQ(seen, (std::vector<std::string>{"1 30x80"}));
  EXPECT_TRUE(display.inPlotMode());
  EXPECT_TRUE(display.displayUsed());
  EXPECT_EQ(display.deviceExtent(), (PixelExtent{639, 479}));
  EXPECT_EQ(display.startCursor(), (CellPosition{1, 1}));
  EXPECT_EQ(takeTextLog(), (Calls{"standardColours", "suspend"}));
  // The presenter begins before the snapshot. At the end the order is reversed: the snapshot ends
  // first.
  EXPECT_EQ(takePresenterLog(), (Calls{"screen begin", "snapshot begin"}));

  // Every pixel is cleared, also on a second entry after drawing.
  display.drawPixelLine(0, 0, 639, 479, 4);
  display.enterPlotMode();
  EXPECT_EQ(countPixels(0), Raster::kWidth * Raster::kHeight);
  // Entering again while already in plot mode runs the listeners again.
  EXPECT_EQ(seen.size(), 2u);
}

TEST(ScreenPalette, IsTheTableOnTheFullScale) {
  // red, green, blue on the 0..63 scale of the display hardware
  const int table[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                            {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                            {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  // Scales 0..63 to 0..255. Adding 31, just under half of 63, rounds to the nearest value in
  // integer arithmetic: 42 gives (10710 + 31) / 63 = 170, 21 gives 85 and 63 gives 255.
  const auto full = [](int component) {
    return static_cast<std::uint8_t>((component * 255 + 31) / 63);
  };
  for (int colour = 0; colour < 16; ++colour) {
    const int* c = table[colour];
    EXPECT_EQ(kPalette[colour], (Rgb{full(c[0]), full(c[1]), full(c[2])})) << colour;
  }
}

TEST_F(ScreenDisplayTest, PixelsAreClippedAndColoursAbove15DrawAs15) {
  enterPlot();
  // These four points each lie one step beyond a different edge: right, bottom, left and top.
  display.plotPixel(640, 0, 1);
  display.plotPixel(0, 480, 1);
  display.plotPixel(-1, 5, 1);
  display.plotPixel(5, -1, 1);
  EXPECT_EQ(countPixels(0), Raster::kWidth * Raster::kHeight);

  // Colours are limited, not cut to their low bits: 20 must give 15, where masking with 15 would
  // give 4.
  display.plotPixel(639, 479, 20);
  display.plotPixel(0, 0, 7);
  display.plotPixel(0, 0, 2);  // replaces, nothing is combined
  EXPECT_EQ(at(639, 479), 15);
  EXPECT_EQ(at(0, 0), 2);
  display.drawPixelLine(-10, 5, 10, 5, 300);
  for (int x = 0; x <= 10; ++x) EXPECT_EQ(at(x, 5), 15) << x;
  // 13 pixels are set: the two corners and the 11 of the clipped line, x 0 to 10.
  EXPECT_EQ(countPixels(0), Raster::kWidth * Raster::kHeight - 13);
}

TEST_F(ScreenDisplayTest, LinesAreDrawnIntoTheRaster) {
  enterPlot();
  display.drawPixelLine(8, 1, 0, 0, 1);
  const std::vector<std::string> expected{"11.......", "..1111111"};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(at(x, y), expected[y][x] == '1' ? 1 : 0) << x << "," << y;
    }
  }
  // Clipping moves the end at row -1 down to row 0, where it meets the other end, so this line is
  // one pixel. It recolours (0, 0), which was already set, and the count of nine set pixels stays
  // the same.
  display.drawPixelLine(0, 0, 8, -1, 2);
  EXPECT_EQ(at(0, 0), 2);
  EXPECT_EQ(at(1, 0), 1);
  EXPECT_EQ(countPixels(0), Raster::kWidth * Raster::kHeight - 9);
}

// The cell's pixels are the glyph's: 15 where it has a pixel, 0 elsewhere.
void expectGlyphCell(const Raster& raster, int row, int column, std::uint8_t code) {
  // Rows and columns count from 1 and a cell is 8 by 16 pixels, so cell 5,50 starts at x 392, y
  // 64. Bit 7 of a glyph byte is the leftmost pixel. A failed ASSERT here leaves this helper only;
  // the calling test goes on.
  const Glyph& glyph = kGlyphs8x16[code];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int expected = (glyph[y] >> (7 - x)) & 1 ? 15 : 0;
      ASSERT_EQ(raster.at(8 * (column - 1) + x, 16 * (row - 1) + y), expected)
          << "code " << int{code} << " at row " << row << " column " << column << " pixel " << x
          << "," << y;
    }
  }
}

TEST_F(ScreenDisplayTest, ThePromptIsWhiteOnBlackOverThePicture) {
  enterPlot();
  // Contour lines through the prompt's cells, and a frame line beside them.
  for (int y = 60; y < 84; y += 3) display.drawPixelLine(300, y, 639, y + 2, 1);
  // Cell column 50 starts at x 392, so this line touches the prompt's cells without entering them
  // and must survive.
  display.drawPixelLine(391, 0, 391, 479, 2);
  const std::string prompt = "(M)ore or (E)nd ? ";
  display.putGlyphs(5, 50,
                    std::span(reinterpret_cast<const std::uint8_t*>(prompt.data()), prompt.size()));
  // The prompt is 18 characters, cell columns 50 to 67. Its spaces are checked too: their cells
  // must be painted black over the contour lines, not skipped.
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    expectGlyphCell(display.raster(), 5, 50 + static_cast<int>(i),
                    static_cast<std::uint8_t>(prompt[i]));
  }
  EXPECT_EQ(at(391, 70), 2);  // column 391 lies left of the cells
  // y 70 is the seventh pixel row of the cell that starts at y 64, hence index 6, and 0x80 picks
  // its leftmost pixel.
  EXPECT_EQ(at(392, 70), kGlyphs8x16['('][6] & 0x80 ? 15 : 0);

  display.putGlyph(30, 80, 220);  // the last cell, outside the text area
  expectGlyphCell(display.raster(), 30, 80, 220);
  EXPECT_EQ(at(639, 479), 15);
  // Row 30 covers y 464 to 479, so y 463 belongs to the row above and must be untouched.
  EXPECT_EQ(at(639, 463), 0);
}

TEST_F(ScreenDisplayTest, EveryCodeHasItsGlyph) {
  enterPlot();
  // All codes are drawn before the first is checked, so a glyph that spills into an earlier cell
  // is noticed. Code 255 lands in row 4, column 16.
  for (int code = 0; code < 256; ++code) {
    display.putGlyph(1 + code / 80, 1 + code % 80, static_cast<std::uint8_t>(code));
  }
  for (int code = 0; code < 256; ++code) {
    expectGlyphCell(display.raster(), 1 + code / 80, 1 + code % 80,
                    static_cast<std::uint8_t>(code));
  }
}

TEST_F(ScreenDisplayTest, BlankCellsPaintsColourZero) {
  enterPlot();
  for (int y = 0; y < 480; ++y) display.drawPixelLine(0, y, 639, y, 9);
  // Columns 3 and 4 of row 2 are x 16 to 31 and y 16 to 31. The 48 by 48 area checked below
  // includes the neighbouring cells on all sides.
  display.blankCells(2, 3, 2);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const bool blanked = y >= 16 && y < 32 && x >= 16 && x < 32;
      ASSERT_EQ(at(x, y), blanked ? 0 : 9) << x << "," << y;
    }
  }
  display.blankCells(3, 79, 10);  // stops at the row's end
  EXPECT_EQ(at(623, 40), 9);
  EXPECT_EQ(at(624, 40), 0);
  EXPECT_EQ(at(639, 40), 0);
  EXPECT_EQ(at(639, 48), 9);
  // Two cells from each call, at 8 * 16 = 128 pixels a cell; the second call asked for ten, but
  // just columns 79 and 80 are left in the row.
  EXPECT_EQ(countPixels(0), 2 * 128 + 2 * 128);
}

TEST_F(ScreenDisplayTest, ScrollingMovesTheTextAreaUpOneRow) {
  enterPlot();
  display.putGlyph(1, 1, 'X');  // scrolled away
  display.putGlyph(2, 1, 'Y');  // moves to row 1
  display.drawPixelLine(0, 100, 639, 100, 1);
  display.drawPixelLine(0, 455, 639, 455, 3);  // in the last row of the text area
  display.drawPixelLine(0, 470, 639, 470, 2);  // row 30 is outside the text area
  display.scrollTextArea(1, 29);

  expectGlyphCell(display.raster(), 1, 1, 'Y');
  for (int x = 0; x < 640; ++x) {
    // One text row is 16 pixel rows, so the line at 100 moves to 84 and the one at 455 to 439.
    ASSERT_EQ(at(x, 84), 1) << x;
    ASSERT_EQ(at(x, 100), 0) << x;
    ASSERT_EQ(at(x, 439), 3) << x;
    ASSERT_EQ(at(x, 470), 2) << x;
  }
  // Row 29, the last of the scrolled area, is left blank after its content has moved up.
  for (int y = 448; y < 464; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(at(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(
      countPixels(0), Raster::kWidth * (Raster::kHeight - 3) - 16 * 8 + [] {
        // What remains set is three full lines and the pixels of 'Y'. The lambda returns the unset
        // pixels of that cell, so subtracting the whole cell and adding these back takes off just
        // the set ones.
        int set = 0;
        for (std::uint8_t bits : kGlyphs8x16['Y']) {
          set += std::popcount(bits);
        }
        return 16 * 8 - set;
      }());
}

TEST_F(ScreenDisplayTest, CursorShowAndHideRestoreTheCell) {
  enterPlot();
  // A cell holding every colour, and a glyph beside it.
  for (int y = 64; y < 80; ++y) {
    // The 8 by 16 cell runs through all 16 colours, so inverting and restoring are tested for
    // each. The pixel at (392, 64) has colour 456 % 16 = 8 and shows as 7 under the overwrite
    // cursor.
    for (int x = 392; x < 400; ++x) display.plotPixel(x, y, (x + y) % 16);
  }
  display.putGlyph(5, 51, 'g');
  const Raster before = display.raster();

  display.showCursor(5, 50, CursorShape::kOverwrite);
  for (int y = 64; y < 80; ++y) {
    for (int x = 392; x < 400; ++x) ASSERT_EQ(at(x, y), 15 - (x + y) % 16) << x << "," << y;
  }
  display.hideCursor();
  EXPECT_EQ(display.raster().pixels, before.pixels);

  display.showCursor(5, 51, CursorShape::kInsert);
  // The insert cursor inverts only where glyph 220 has pixels; elsewhere in the cell the old
  // colour shows through.
  const Glyph& half = kGlyphs8x16[220];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int old = before.at(400 + x, 64 + y);
      const int expected = (half[y] >> (7 - x)) & 1 ? 15 - old : old;
      ASSERT_EQ(at(400 + x, 64 + y), expected) << x << "," << y;
    }
  }
  // Showing it elsewhere takes it away from here first; hiding twice changes nothing more.
  display.showCursor(5, 50, CursorShape::kInsert);
  display.hideCursor();
  display.hideCursor();
  EXPECT_EQ(display.raster().pixels, before.pixels);
  EXPECT_TRUE(takeTextLog().empty());
}

TEST_F(ScreenDisplayTest, OperationsOutsideTheCellGridAreIgnored) {
  enterPlot();
  display.putGlyph(31, 1, 'A');
  display.putGlyph(1, 81, 'A');
  display.putGlyph(0, 1, 'A');
  display.blankCells(0, 1, 5);
  display.showCursor(31, 1, CursorShape::kOverwrite);
  // The cursor before this was refused, so hiding must not paint back a cell that was never saved.
  display.hideCursor();
  display.scrollTextArea(0, 29);
  display.scrollTextArea(1, 31);
  EXPECT_EQ(countPixels(0), Raster::kWidth * Raster::kHeight);
}

TEST_F(ScreenDisplayTest, BeforeInputPresentsTheRowsChangedSinceLastTime) {
  enterPlot();
  display.beforeInput();  // the cleared picture, all rows
  EXPECT_EQ(takePresenterLog(), (Calls{"screen present 0..480", "snapshot present 0..480"}));
  display.beforeInput();
  EXPECT_TRUE(takePresenterLog().empty());

  // Changes are gathered into one span of rows, the end not included. The line covers rows 10 to
  // 20 and the pixel row 30, which gives 10..31 although rows 21 to 29 are unchanged.
  display.drawPixelLine(5, 20, 9, 10, 1);
  display.plotPixel(3, 30, 2);
  display.plotPixel(3, 500, 2);  // clipped: changes nothing
  display.beforeInput();
  EXPECT_EQ(takePresenterLog(), (Calls{"screen present 10..31", "snapshot present 10..31"}));
  EXPECT_EQ(presenter.last.pixels, display.raster().pixels);
  EXPECT_EQ(snapshot.last.pixels, display.raster().pixels);

  display.putGlyph(2, 1, 'A');
  display.beforeInput();
  EXPECT_EQ(takePresenterLog(), (Calls{"screen present 16..32", "snapshot present 16..32"}));
  // The scrolled area is 29 rows of 16 pixels, hence 0..464; row 30 is not sent.
  display.scrollTextArea(1, 29);
  display.beforeInput();
  EXPECT_EQ(takePresenterLog(), (Calls{"screen present 0..464", "snapshot present 0..464"}));
}

TEST_F(ScreenDisplayTest, WithInputAlreadyThereOnlyThePresenterIsUpdated) {
  enterPlot();
  // The changed rows are tracked separately for the presenter and the snapshot. With input waiting
  // the snapshot is passed over, and its rows go on adding up until a read that waits or the end.
  display.beforeInput(InputAhead::kWaiting);
  EXPECT_EQ(takePresenterLog(), (Calls{"screen present 0..480"}));
  display.plotPixel(3, 30, 2);
  display.beforeInput(InputAhead::kWaiting);
  EXPECT_EQ(takePresenterLog(), (Calls{"screen present 30..31"}));
  // The first read that waits writes the snapshot once, with every row changed since.
  display.beforeInput(InputAhead::kNone);
  EXPECT_EQ(takePresenterLog(), (Calls{"snapshot present 0..480"}));
  EXPECT_EQ(snapshot.last.pixels, display.raster().pixels);
  display.plotPixel(3, 40, 2);
  display.beforeInput(InputAhead::kWaiting);
  // Drops the presenter's update of row 40. The snapshot still lacks that row, so the restore has
  // to write it before ending.
  takePresenterLog();
  display.restoreStartupDisplay();
  EXPECT_EQ(takePresenterLog(), (Calls{"snapshot present 40..41", "snapshot end", "screen end"}));
}

TEST_F(ScreenDisplayTest, PresentAgainShowsTheWholePictureToThePresenterOnly) {
  display.presentAgain();  // text mode: nothing to show
  EXPECT_TRUE(takePresenterLog().empty());
  enterPlot();
  display.beforeInput();
  takePresenterLog();
  display.plotPixel(3, 30, 2);
  // Sends all rows, though just row 30 has changed, and settles the presenter's pending rows
  // without touching the snapshot's.
  display.presentAgain();
  EXPECT_EQ(takePresenterLog(), (Calls{"screen present 0..480"}));
  EXPECT_EQ(presenter.last.pixels, display.raster().pixels);
  display.beforeInput();  // the pixel went to the presenter already; the snapshot still wants it
  EXPECT_EQ(takePresenterLog(), (Calls{"snapshot present 30..31"}));
}

TEST_F(ScreenDisplayTest, EndInPlotModeWritesTheLastSnapshotThenClearsTheText) {
  enterPlot();
  display.beforeInput();
  takePresenterLog();
  display.drawPixelLine(0, 200, 10, 200, 1);
  display.restoreStartupDisplay();
  // The snapshot gets the last picture; the live view does not need it any more.
  EXPECT_EQ(takePresenterLog(), (Calls{"snapshot present 200..201", "snapshot end", "screen end"}));
  EXPECT_EQ(snapshot.last.pixels, display.raster().pixels);
  // After plot mode the text screen is restored cleared, unlike the "restore keep" of a run that
  // stayed in text mode.
  EXPECT_EQ(takeTextLog(), (Calls{"restore clear"}));
  EXPECT_FALSE(display.inPlotMode());
  EXPECT_EQ(display.cellRows(), 25);
}

TEST_F(ScreenDisplayTest, EndWithoutChangesSinceTheLastSnapshotWritesNoMore) {
  enterPlot();
  display.drawPixelLine(0, 200, 10, 200, 1);
  display.beforeInput();
  takePresenterLog();
  display.restoreStartupDisplay();
  // beforeInput() has already given the line to both, so the snapshot is ended without another
  // write.
  EXPECT_EQ(takePresenterLog(), (Calls{"snapshot end", "screen end"}));
}

TEST_F(ScreenDisplayTest, EndBeforeAnyInputStillWritesTheSnapshot) {
  enterPlot();
  display.restoreStartupDisplay();
  // The clearing on entry counts as a change of all rows, so a run that never reads input still
  // leaves a full snapshot.
  EXPECT_EQ(takePresenterLog(), (Calls{"snapshot present 0..480", "snapshot end", "screen end"}));
}

TEST(ScreenDisplay, WorksWithoutASnapshot) {
  FakeTextScreen text;
  Calls log;
  FakePresenter presenter{"screen", log};
  // A null snapshot is allowed: presenting and ending then go to the presenter alone.
  auto display = std::make_unique<ScreenDisplay>(text, presenter, nullptr);
  display->saveStartupDisplay();
  display->enterPlotMode();
  display->beforeInput();
  display->restoreStartupDisplay();
  EXPECT_EQ(log, (Calls{"screen begin", "screen present 0..480", "screen end"}));
}

}  // namespace
}  // namespace gridlevs
