// Prompted line input on the screen: the prompt, the answer as it is edited and redrawn
// across rows, batches of typed characters, the rejection, break and the end of input.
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

class ConsoleInputTest : public ::testing::Test {
 protected:
  explicit ConsoleInputTest(int rows = 25, int columns = 80) : display(rows, columns) {}

  // Reads one answer at the prompt "X " from the key script.
  std::string read(std::string_view script) {
    keyboard.keys(script);
    return console.readPromptedLine("X ");
  }

  FakeCellDisplay display;
  ScriptedKeyboard keyboard;
  RecordingTranscript transcript;
  Console console{display, keyboard, &transcript};
};

TEST_F(ConsoleInputTest, AnswerIsShownAsTypedAndReturnedWithoutBlanks) {
  keyboard.keys("  test.csv  \r");
  EXPECT_EQ(console.readPromptedLine("ENTER FILE NAME "), "test.csv");
  EXPECT_EQ(display.rowText(1), "ENTER FILE NAME ?   test.csv");
  EXPECT_EQ(console.cursor(), (CellPosition{2, 1}));
  EXPECT_EQ(transcript.recorded, "ENTER FILE NAME ?   test.csv  \n");
  EXPECT_FALSE(display.cursorShown);
}

TEST_F(ConsoleInputTest, EmptyAnswer) {
  EXPECT_EQ(read("{Enter}"), "");
  EXPECT_EQ(console.cursor(), (CellPosition{2, 1}));
  EXPECT_EQ(transcript.recorded, "X ? \n");
}

TEST_F(ConsoleInputTest, RejectedAnswerIsAskedAgainBelowTheMessage) {
  console.setCursor(3, 20);
  EXPECT_EQ(read("a,b\r{Pause}\"a,b\"\r"), "a,b");
  EXPECT_EQ(display.rowText(3).substr(19), "X ? a,b");
  EXPECT_EQ(display.rowText(4), "");
  EXPECT_EQ(display.rowText(5), "Redo from start");
  EXPECT_EQ(display.rowText(6), "X ? \"a,b\"");
  EXPECT_EQ(transcript.recorded, "X ? a,b\n\nRedo from start\nX ? \"a,b\"\n");
}

TEST_F(ConsoleInputTest, RedrawAfterEditsLeavesNothingBehind) {
  const struct {
    const char* script;
    const char* row;
    std::string answer;
  } cases[] = {
      {"abc{Left}{Left}{Bksp}\r", "X ? bc", "bc"},
      {"xyz{Home}{Bksp}\r", "X ? yz", "yz"},
      {"hello{Esc}x\r", "X ? x", "x"},
      {"ac{Left}{Ins}b\r", "X ? abc", "abc"},
      {"abcdef{Home}{Right}{CtrlEnd}\r", "X ? a", "a"},
      {"ab{Right}\r", "X ? ab", "ab"},
      {"ab{Tab}c\r", "X ? ab      c", "ab      c"},
      {"a{F1}{CtrlJ}b\r", "X ? ab", "ab"},
      {"file{CtrlLeft}my{Ins}-\r", "X ? my-le", "my-le"},
  };
  for (const auto& c : cases) {
    FakeCellDisplay screen;
    ScriptedKeyboard keys;
    keys.keys(c.script);
    Console input(screen, keys, nullptr);
    EXPECT_EQ(input.readPromptedLine("X "), c.answer) << c.script;
    EXPECT_EQ(screen.rowText(1), c.row) << c.script;
    EXPECT_EQ(screen.beeps, 0) << c.script;
  }
}

TEST_F(ConsoleInputTest, TypedControlCharactersAreShownAsTheirGlyphs) {
  keyboard.typeCharacters("a\x01\x1a").enter();
  EXPECT_EQ(console.readPromptedLine("X "), "a\x01\x1a");
  EXPECT_EQ(display.rowText(1), "X ? a\x01\x1a");
}

TEST_F(ConsoleInputTest, KeysWithoutAFunctionBeep) {
  EXPECT_EQ(read("a{Up}{Up}b{F12}\r"), "ab");
  EXPECT_EQ(display.beeps, 2);
}

TEST_F(ConsoleInputTest, CursorIsShownWhileWaitingWithTheShapeOfTheMode) {
  read("{Pause}a{Pause}{Ins}{Pause}{Left}{Pause}\r");
  using enum CursorShape;
  EXPECT_EQ(display.shownShapes,
            (std::vector<CursorShape>{kOverwrite, kOverwrite, kInsert, kOverwrite}));
  EXPECT_FALSE(display.cursorShown);
}

TEST_F(ConsoleInputTest, CtrlTTogglesTheKeyLine) {
  display.setRowText(25, "keep");
  read("{CtrlT}ab\r");
  EXPECT_EQ(display.rowText(25).substr(0, 9), "1       2");
  keyboard.keys("{CtrlT}\r");
  console.readPromptedLine("Y ");
  EXPECT_EQ(display.rowText(25), "");
}

// The prompt on the 80 x 30 screen at row 5, column 50, as the plot cycle asks it.
class ConsolePlotPromptTest : public ConsoleInputTest {
 protected:
  ConsolePlotPromptTest() : ConsoleInputTest(30, 80) {}
};

TEST_F(ConsolePlotPromptTest, AnswerStartsAfterThePromptAndWrapsAtTheEdge) {
  console.setCursor(5, 50);
  keyboard.keys("abcdefghijklmnop\r");
  EXPECT_EQ(console.readPromptedLine("(M)ore or (E)nd "), "abcdefghijklmnop");
  EXPECT_EQ(display.rowText(5).substr(49), "(M)ore or (E)nd ? abcdefghijklm");
  EXPECT_EQ(display.cell(5, 68), 'a');
  EXPECT_EQ(display.rowText(6), "nop");  // the 14th character at column 1 of row 6
  EXPECT_EQ(console.cursor(), (CellPosition{7, 1}));
}

TEST_F(ConsoleInputTest, EditsAcrossRowsRewriteToTheEnd) {
  // "X ? " fills columns 1..4: 76 characters fill row 1, the rest go to row 2.
  const std::string typed = std::string(76, 'a') + "bcd";
  keyboard.keys(typed + "{Home}{Ins}Z{Pause}\r");
  EXPECT_EQ(console.readPromptedLine("X "), "Z" + typed);
  EXPECT_EQ(display.cell(1, 5), 'Z');
  EXPECT_EQ(display.rowText(2), "abcd");
  // Enter makes its line end from the row the cursor stood on, here row 1.
  EXPECT_EQ(console.cursor(), (CellPosition{2, 1}));
}

TEST_F(ConsoleInputTest, CellsTheAnswerNoLongerCoversAreBlanked) {
  keyboard.keys(std::string(76, 'a') + "bcd{Home}{Del}{Del}{End}\r");
  console.readPromptedLine("X ");
  EXPECT_EQ(display.rowText(1), "X ? " + std::string(74, 'a') + "bc");
  EXPECT_EQ(display.rowText(2), "d");
}

TEST_F(ConsoleInputTest, MovingLeftFromColumnOneGoesToTheRowAbove) {
  keyboard.keys(std::string(80, 'a') + "{Pause}{Left}{Left}{Left}{Left}{Left}{Pause}\r");
  console.readPromptedLine("X ");
  EXPECT_EQ(display.cursorAt, (CellPosition{1, 80}));
}

TEST_F(ConsoleInputTest, CursorAtTheEdgeIsShownAtColumnOneOfTheNextRow) {
  display.setRowText(2, "OLD TEXT");
  // 76 characters end in column 80: the cursor stands on row 2, over a rewritten blank.
  keyboard.keys(std::string(76, 'a') + "{Pause}\r");
  console.readPromptedLine("X ");
  EXPECT_EQ(display.cursorAt, (CellPosition{2, 1}));
  EXPECT_EQ(display.rowText(2), " LD TEXT");
  // Enter makes its line end from the cursor's row.
  EXPECT_EQ(console.cursor(), (CellPosition{3, 1}));
  EXPECT_TRUE(display.scrolls.empty());
}

TEST_F(ConsoleInputTest, AnswerGrowingPastTheLastTextRowScrollsTheTextArea) {
  display.setRowText(25, "KEY ROW");
  display.setRowText(23, "ABOVE");
  console.setCursor(24, 1);
  keyboard.keys(std::string(76, 'a') + "{Pause}" + "bc{Pause}{Bksp}{Bksp}{Pause}\r");
  EXPECT_EQ(console.readPromptedLine("X "), std::string(76, 'a'));
  EXPECT_EQ(display.scrolls.size(), 2u);  // once for the cursor, once for the line end
  EXPECT_EQ(display.rowText(21), "ABOVE");
  EXPECT_EQ(display.rowText(22), "X ? " + std::string(76, 'a'));
  EXPECT_EQ(display.rowText(23), "");
  EXPECT_EQ(display.rowText(25), "KEY ROW");
  EXPECT_EQ(console.cursor(), (CellPosition{24, 1}));
}

TEST_F(ConsoleInputTest, PromptEndingAtTheEdgeStartsTheAnswerOnTheNextRow) {
  console.setCursor(10, 77);
  read("ab\r");
  EXPECT_EQ(display.fullRow(10).substr(76), "X ? ");
  EXPECT_EQ(display.rowText(11), "ab");
  EXPECT_EQ(console.cursor(), (CellPosition{12, 1}));
  EXPECT_TRUE(display.scrolls.empty());
}

TEST_F(ConsoleInputTest, AnswerOnTheKeyRowContinuesOnTheRowAbove) {
  display.setRowText(24, "ABOVE");
  console.setCursor(25, 70);
  // "X ? " fills columns 70..73: seven characters fit on row 25, the rest go to row 24.
  keyboard.keys("abcdefghij{Pause}{Home}{Del}{Pause}{End}{Pause}\r");
  EXPECT_EQ(console.readPromptedLine("X "), "bcdefghij");
  EXPECT_EQ(display.rowText(25).substr(69), "X ? bcdefgh");
  // Scrolled when the answer reached row 24 and again by Enter's line end from row 24; the
  // key row stays.
  EXPECT_EQ(display.scrolls.size(), 2u);
  EXPECT_EQ(display.rowText(22), "ABOVE");
  EXPECT_EQ(display.rowText(23), "ij");
  EXPECT_EQ(display.rowText(24), "");
}

TEST_F(ConsoleInputTest, WaitingCharactersAreAppliedAsOneBatch) {
  keyboard.keys("{Pause}abcdefgh{Pause}\r");
  const int runsBefore = 2;  // the prompt and its "? "
  console.readPromptedLine("X ");
  EXPECT_EQ(display.glyphRunCalls, runsBefore + 1);

  FakeCellDisplay screen;
  ScriptedKeyboard slow;
  slow.setReportsWaiting(false);
  slow.keys("abcdefgh\r");
  Console one(screen, slow, nullptr);
  one.readPromptedLine("X ");
  EXPECT_EQ(screen.glyphRunCalls, 2);  // the prompt; each character was written alone
  EXPECT_EQ(screen.rowText(1), "X ? abcdefgh");
}

TEST_F(ConsoleInputTest, BatchIsAppliedBeforeTheEditingKeyThatEndsIt) {
  EXPECT_EQ(read("abc{Home}x{Left}{Ins}y\r"), "yxbc");
}

TEST_F(ConsoleInputTest, BatchPassingTheLimitIsRefusedWholeWithOneBeep) {
  const std::string start(250, 'a');
  // Ten waiting characters: five would fit, but the batch is refused whole.
  keyboard.keys(start + "{Pause}bbbbbbbbbb{Pause}\r");
  EXPECT_EQ(console.readPromptedLine("X "), start);
  EXPECT_EQ(display.beeps, 1);
}

TEST_F(ConsoleInputTest, BatchesHoldSixteenCharacters) {
  const std::string start(235, 'a');
  // 20 waiting characters: a batch of 16 fits (251), the next 4 fit too (255).
  keyboard.keys(start + "{Pause}" + std::string(20, 'b') + "{Pause}c{Pause}\r");
  EXPECT_EQ(console.readPromptedLine("X ").size(), 255u);
  EXPECT_EQ(display.beeps, 1);  // the c

  FakeCellDisplay screen;
  ScriptedKeyboard keys;
  keys.keys(std::string(250, 'a') + "{Pause}" + std::string(20, 'b') + "{Pause}\r");
  Console console2(screen, keys, nullptr);
  // The batch of 16 is refused; the 4 after it fit (254).
  EXPECT_EQ(console2.readPromptedLine("X "), std::string(250, 'a') + "bbbb");
  EXPECT_EQ(screen.beeps, 1);
}

TEST_F(ConsoleInputTest, CharactersTypedOneByOneBeepEachPastTheLimit) {
  keyboard.setReportsWaiting(false);
  keyboard.keys(std::string(253, 'a') + "bbbb{Bksp}\r");
  EXPECT_EQ(console.readPromptedLine("X "), std::string(253, 'a') + "b");
  EXPECT_EQ(display.beeps, 2);
}

TEST_F(ConsoleInputTest, BreakEndsAtTheEndOfTheAnswerAndDropsTheTypeAhead) {
  console.setCursor(3, 1);
  keyboard.keys("abc{Home}{Break}more keys{Pause}z");
  EXPECT_BREAK(console.readPromptedLine("X "));
  EXPECT_EQ(console.cursor(), (CellPosition{3, 8}));
  EXPECT_EQ(keyboard.discards, 1);
  EXPECT_EQ(keyboard.remaining(), 1u);  // only the key typed after the pause is left
  EXPECT_FALSE(display.cursorShown);
  EXPECT_EQ(transcript.recorded, "X ? abc");
  console.printText("*Break*");  // as the frame writes it
  EXPECT_EQ(display.rowText(3), "X ? abc*Break*");
}

TEST_F(ConsoleInputTest, EndOfInputWhileReadingIsError62AndWritesNoAnswer) {
  keyboard.keys("abc");
  EXPECT_RUNTIME_ERROR(console.readPromptedLine("X "), errors::kInputPastEndOfFile);
  EXPECT_EQ(transcript.recorded, "X ? ");
  EXPECT_FALSE(display.cursorShown);
}

TEST_F(ConsoleInputTest, AbandonedInputHidesTheCursor) {
  struct FailingKeyboard : Keyboard {
    Key readKey() override { raiseError(errors::kDeviceIoError); }
    bool keyWaiting() override { return false; }
    void discardTypeAhead() override {}
  } failing;
  Console input(display, failing, nullptr);
  EXPECT_RUNTIME_ERROR(input.readPromptedLine("X "), errors::kDeviceIoError);
  EXPECT_TRUE(display.cursorShown);
  input.abandonInput();
  EXPECT_FALSE(display.cursorShown);
  input.abandonInput();  // nothing more to hide
}

TEST(ConsoleSmallScreenTest, LongAnswersStayInsideTheGrid) {
  // The fake fails the test on any cell outside its grid.
  for (const auto& [rows, columns] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{4, 10}}) {
    FakeCellDisplay display(rows, columns, {rows, columns});
    ScriptedKeyboard keyboard;
    keyboard.keys(std::string(100, 'a') +
                  "{Home}{Del}{Ins}bc{CtrlRight}{Left}{Bksp}{Tab}{CtrlT}\r");
    Console console(display, keyboard, nullptr);
    EXPECT_EQ(console.readPromptedLine("X ").size(), 99u) << rows << "x" << columns;
    console.printLine("after");
  }
}

TEST_F(ConsoleInputTest, TranscriptOfANormalRun) {
  console.printLine("SAMPLE DATA IS ' TEST.CSV ' ");
  keyboard.keys("TEST.CSV\r{Pause}E\r");
  EXPECT_EQ(console.readPromptedLine("ENTER FILE NAME "), "TEST.CSV");
  display.resize(30, 80);
  console.modeChanged();
  console.setCursor(5, 50);
  EXPECT_EQ(console.readPromptedLine("(M)ore or (E)nd "), "E");
  EXPECT_EQ(transcript.recorded,
            "SAMPLE DATA IS ' TEST.CSV ' \nENTER FILE NAME ? TEST.CSV\n(M)ore or (E)nd ? E\n");
}

}  // namespace
}  // namespace gridlevs
