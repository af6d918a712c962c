// The console's text output: the cursor with its pending wrap, the fit rule, line ends and
// scrolling, cursor positioning, the function-key line and the transcript.
#include "display/console.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_cell_display.h"
#include "support/recording_transcript.h"
#include "support/runtime_error_matchers.h"
#include "support/scripted_keyboard.h"

namespace gridlevs {
namespace {

using testing::FakeCellDisplay;
using testing::RecordingTranscript;
using testing::ScriptedKeyboard;

// Console keeps working with the display, keyboard and transcript it is given, so they are
// declared before it: members are built in declaration order and destroyed in reverse. Derived
// fixtures change only the screen size or the start cursor.
class ConsoleOutputTest : public ::testing::Test {
 protected:
  explicit ConsoleOutputTest(int rows = 25, int columns = 80, CellPosition start = {1, 1})
      : display(rows, columns, start) {}

  FakeCellDisplay display;
  ScriptedKeyboard keyboard;
  RecordingTranscript transcript;
  Console console{display, keyboard, &transcript};
};

// The call counters matter here as much as the text: a run that fits in the row must not be split
// into single glyphs.
TEST_F(ConsoleOutputTest, TextThatFitsGoesToTheDisplayInOneCall) {
  console.printText("HELLO");
  EXPECT_EQ(display.rowText(1), "HELLO");
  EXPECT_EQ(console.cursor(), (CellPosition{1, 6}));
  EXPECT_EQ(display.glyphRunCalls, 1);
  EXPECT_EQ(display.glyphCalls, 0);
}

// Carriage return and line feed take a cell each like other characters, so four characters move
// the cursor from column 1 to 5. Only lineEnd and printLine end a line.
TEST_F(ConsoleOutputTest, ControlCharactersAreShownAsGlyphs) {
  console.printText("a\x01\r\n");
  EXPECT_EQ(display.rowText(1), "a\x01\r\n");
  EXPECT_EQ(console.cursor(), (CellPosition{1, 5}));
}

// Column 81 means the row is full but the wrap has not happened yet. If the cursor moved to row 2
// at once, the following line end would go on to row 3 and leave an empty row.
TEST_F(ConsoleOutputTest, FullRowLeavesThePendingWrapAndOneLineEndAdvancesOneRow) {
  console.printText(std::string(80, 'x'));
  EXPECT_EQ(console.cursor(), (CellPosition{1, 81}));
  console.lineEnd();
  EXPECT_EQ(console.cursor(), (CellPosition{2, 1}));
  EXPECT_EQ(display.rowText(2), "");
}

TEST_F(ConsoleOutputTest, TextWrapsAtTheRightEdge) {
  console.setCursor(3, 78);
  console.printText("abcdefg");
  EXPECT_EQ(display.rowText(3).substr(77), "abc");
  EXPECT_EQ(display.rowText(4), "defg");
  EXPECT_EQ(console.cursor(), (CellPosition{4, 5}));
  EXPECT_EQ(transcript.recorded, "abcdefg");  // wrapping writes nothing to the transcript
}

// A text fits when column + length - 1 is at most 80: 53 + 28 - 1 = 80 stays on row 5, 60 + 28 - 1
// = 87 moves to row 6. The expected row and column are those of the first character.
TEST_F(ConsoleOutputTest, FitRuleOfPrintLine) {
  const struct {
    int column;
    std::size_t length;
    int textRow;
    int textColumn;
  } cases[] = {
      {60, 28, 6, 1},   // does not fit: a line end first
      {53, 28, 5, 53},  // fits exactly
      {1, 100, 5, 1},   // longer than a row, but already at column 1: wraps in place
      {80, 1, 5, 80},  {80, 2, 6, 1},
  };
  for (const auto& c : cases) {
    // A new screen and transcript for each case keep the text of one case out of the search and
    // the comparison of the next.
    FakeCellDisplay screen;
    RecordingTranscript text;
    Console out(screen, keyboard, &text);
    out.setCursor(5, c.column);
    out.printLine(std::string(c.length, 'q'));
    EXPECT_EQ(screen.rowText(c.textRow).find('q'), std::size_t(c.textColumn - 1))
        << c.column << " " << c.length;
    EXPECT_EQ(out.cursor().column, 1);
    EXPECT_EQ(text.recorded, std::string(c.length, 'q') + "\n");  // the fit rule's line end is not
  }
}

// The pending wrap and the fit rule must together advance one row, not two. An empty line still
// ends its line, which takes the cursor from row 3 to 4.
TEST_F(ConsoleOutputTest, PrintLineAfterAFullRowStartsOnTheNextRow) {
  console.printText(std::string(80, 'x'));
  console.printLine("AB");
  EXPECT_EQ(display.rowText(2), "AB");
  EXPECT_EQ(console.cursor(), (CellPosition{3, 1}));
  console.printLine("");
  EXPECT_EQ(console.cursor(), (CellPosition{4, 1}));
}

TEST_F(ConsoleOutputTest, LineEndOnTheLastTextRowScrollsAndLeavesTheKeyRow) {
  display.setRowText(25, "KEY ROW");
  display.setRowText(1, "TOP");
  console.setCursor(24, 1);
  console.printText("LAST");
  console.lineEnd();
  // The scrolled range is rows 1 to 24, so row 25 keeps its text and the cursor stays on row 24.
  EXPECT_EQ(display.scrolls, (std::vector<FakeCellDisplay::Scroll>{{1, 24}}));
  EXPECT_EQ(display.rowText(23), "LAST");
  EXPECT_EQ(display.rowText(24), "");
  EXPECT_EQ(display.rowText(25), "KEY ROW");
  EXPECT_EQ(console.cursor(), (CellPosition{24, 1}));
}

// Row 25 has room for two characters from column 79. The third cannot go below, so rows 1 to 24
// scroll and it lands on row 24, column 1. A line end from row 25 takes the same way and scrolls a
// second time.
TEST_F(ConsoleOutputTest, OutputOnTheKeyRowContinuesAboveIt) {
  display.setRowText(24, "ABOVE");
  console.setCursor(25, 79);
  console.printText("abc");
  EXPECT_EQ(display.rowText(25).substr(78), "ab");
  EXPECT_EQ(display.rowText(23), "ABOVE");  // scrolled
  EXPECT_EQ(display.rowText(24), "c");
  console.setCursor(25, 1);
  console.lineEnd();
  EXPECT_EQ(console.cursor(), (CellPosition{24, 1}));
  EXPECT_EQ(display.scrolls.size(), 2u);
}

class ConsoleStartOnKeyRowTest : public ConsoleOutputTest {
 protected:
  ConsoleStartOnKeyRowTest() : ConsoleOutputTest(25, 80, {25, 7}) {}
};

// A start on row 25 is reported as row 24 in the same column, but the scroll this needs is held
// back until text is written. Asking for the cursor must not scroll, and the second print must not
// scroll again.
TEST_F(ConsoleStartOnKeyRowTest, ScrollsOnceBeforeTheFirstCharacter) {
  EXPECT_EQ(console.cursor(), (CellPosition{24, 7}));
  EXPECT_TRUE(display.scrolls.empty());
  display.setRowText(24, "SHELL PROMPT");
  display.setRowText(25, "LAST");
  console.printText("HI");
  console.printText("!");
  EXPECT_EQ(display.scrolls.size(), 1u);
  EXPECT_EQ(display.rowText(23), "SHELL PROMPT");
  EXPECT_EQ(display.rowText(24), "      HI!");
  EXPECT_EQ(display.rowText(25), "LAST");
}

TEST(ConsoleStartCursorTest, IsTakenAtTheFirstUseNotAtConstruction) {
  FakeCellDisplay display;
  ScriptedKeyboard keyboard;
  Console console(display, keyboard, nullptr);
  // A console that read the cursor in its constructor would still have the display's earlier
  // position here.
  display.setStartCursor({25, 1});  // the display adopts the screen after the console is made
  EXPECT_EQ(console.cursor(), (CellPosition{24, 1}));
  console.printText("A");
  EXPECT_EQ(display.scrolls.size(), 1u);
  EXPECT_EQ(display.rowText(24), "A");
  // The console follows its own position after the first use, so this later change must have no
  // effect.
  display.setStartCursor({3, 3});  // taken once
  EXPECT_EQ(console.cursor(), (CellPosition{24, 2}));
}

// The start on row 25 would owe a scroll at the first output. After the mode change the text goes
// to row 1 and nothing may scroll.
TEST_F(ConsoleStartOnKeyRowTest, ModeChangeDropsThePendingScroll) {
  display.resize(30, 80);
  console.modeChanged();
  console.printText("x");
  EXPECT_TRUE(display.scrolls.empty());
  EXPECT_EQ(display.rowText(1), "x");
}

class ConsolePlotScreenTest : public ConsoleOutputTest {
 protected:
  ConsolePlotScreenTest() : ConsoleOutputTest(30, 80) {}
};

// Rows and columns count from 1 up to the screen size. A refused position raises the error and
// leaves the cursor where the last accepted call put it, here row 29, column 80.
TEST_F(ConsolePlotScreenTest, SetCursorAcceptsTheScreenAndRejectsTheRest) {
  console.setCursor(5, 50);
  EXPECT_EQ(console.cursor(), (CellPosition{5, 50}));
  console.setCursor(30, 1);  // the key row, while the key line is hidden
  console.setCursor(29, 80);
  for (const CellPosition bad : {CellPosition{0, 1}, CellPosition{1, 0}, CellPosition{1, 81},
                                 CellPosition{31, 1}, CellPosition{-1, 5}}) {
    EXPECT_RUNTIME_ERROR(console.setCursor(bad.row, bad.column), errors::kIllegalFunctionCall);
    EXPECT_EQ(console.cursor(), (CellPosition{29, 80}));
  }
  console.setKeyLine(true);
  // Row 30 belongs to the key line while that is shown, so the same call that was accepted above
  // is now refused.
  EXPECT_RUNTIME_ERROR(console.setCursor(30, 1), errors::kIllegalFunctionCall);
  console.setKeyLine(false);
  console.setCursor(30, 1);
}

TEST_F(ConsolePlotScreenTest, KeyLineShowsTheKeyNumbers) {
  console.setCursor(5, 50);
  // Filling the whole row first shows that the key line also overwrites the cells between its
  // numbers.
  display.setRowText(30, std::string(80, '#'));
  console.setKeyLine(true);
  // The numbers start 8 columns apart, so key 10 begins at column 73.
  EXPECT_EQ(display.rowText(30),
            "1       2       3       4       5       6       7       8       9       10");
  EXPECT_EQ(console.cursor(), (CellPosition{5, 50}));
  // The sum of the three write counters catches a redraw by whichever display call it is made.
  const int writes = display.glyphRunCalls + display.glyphCalls + display.blankCalls;
  console.setKeyLine(true);  // already shown: nothing happens
  EXPECT_EQ(display.glyphRunCalls + display.glyphCalls + display.blankCalls, writes);

  console.setKeyLine(false);
  EXPECT_EQ(display.rowText(30), "");
  EXPECT_EQ(console.cursor(), (CellPosition{5, 50}));
  EXPECT_EQ(transcript.recorded, "");
}

TEST_F(ConsolePlotScreenTest, ModeChangeHomesTheCursorAndHidesTheKeyLine) {
  console.setKeyLine(true);
  console.setCursor(12, 3);
  display.resize(25, 40);
  console.modeChanged();
  EXPECT_EQ(console.cursor(), (CellPosition{1, 1}));
  // Accepted only because the mode change hid the key line, which was shown before the resize.
  console.setCursor(25, 40);  // the new size, key line hidden
  EXPECT_RUNTIME_ERROR(console.setCursor(1, 41), errors::kIllegalFunctionCall);
  console.setKeyLine(true);
  // At 8 columns a number, 40 columns have room for five.
  EXPECT_EQ(display.rowText(25), "1       2       3       4       5");
}

// Six characters of the second text fit from column 75 and the rest wrap to row 11. Neither that
// wrap nor the cursor move adds a line end to the transcript.
TEST_F(ConsoleOutputTest, TranscriptHoldsTextsAndLineEnds) {
  console.printLine("SAMPLE");
  console.setCursor(10, 75);
  console.printText("wrapping text");
  console.lineEnd();
  console.printLine(std::string(10, 'z'));  // the fit rule's line end is not written
  EXPECT_EQ(transcript.recorded, "SAMPLE\nwrapping text\n" + std::string(10, 'z') + "\n");
}

// The transcript is optional: with a null pointer both output and prompted input still work, and
// the prompt follows on row 2.
TEST(ConsoleWithoutTranscriptTest, WritesOnlyTheScreen) {
  FakeCellDisplay display;
  ScriptedKeyboard keyboard("ok\r");
  Console console(display, keyboard, nullptr);
  console.printLine("A");
  EXPECT_EQ(console.readPromptedLine("B"), "ok");
  EXPECT_EQ(display.rowText(2), "B? ok");
}

}  // namespace
}  // namespace gridlevs
