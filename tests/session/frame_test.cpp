/*
 * Runs a program body inside a Frame and checks what happens around it: start actions first, then
 * the body, then the way out after a normal end, an error or a break. The fixture's actions append
 * their names to one event list, so a test reads the order of the steps from it, while a fake
 * display and a transcript hold the text written. Scripted keys play the user. After run() the
 * outcome is read from reason() and errorNumber().
 */
#include "session/frame.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "display/console.h"
#include "support/fake_cell_display.h"
#include "support/recording_transcript.h"
#include "support/scripted_keyboard.h"

namespace gridlevs {
namespace {

using testing::FakeCellDisplay;
using testing::RecordingTranscript;
using testing::ScriptedKeyboard;

struct FrameFixture {
  explicit FrameFixture(ConsoleAttached attached = {true, true})
      : console(display, keyboard, &transcript), frame(attached, console, keyboard) {
    // The actions capture this, so the fixture must stay where it was built.
    frame.setPause([this] { events.push_back("pause"); });
    frame.addStartAction([this] { events.push_back("start"); });
    frame.addErrorAction([this] { events.push_back("error action"); });
    frame.addFileClosingAction([this] { events.push_back("close files"); });
    frame.addEndAction([this] { events.push_back("end"); });
  }

  // The order of these members matters, as they are built from top to bottom: console needs the
  // three above it, and frame needs console and keyboard.
  FakeCellDisplay display;
  ScriptedKeyboard keyboard;
  RecordingTranscript transcript;
  Console console;
  Frame frame;
  std::vector<std::string> events;
};

// The report line with its location replaced, so tests need not know the raising line.
std::string withoutAddress(std::string text) {
  const std::string marker = " at address ";
  for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    // An address is 9 characters long, such as 1A2B:0042, and so is its replacement, which keeps
    // the rest of the text in place.
    text.replace(at + marker.size(), 9, "HHHH:HHHH");
  }
  return text;
}

TEST(FrameTest, ReportLineNamesTextModuleAndLocation) {
  // Both halves of the address print as four hexadecimal digits with leading zeros. Number 3 has
  // no text of its own and gets the general one.
  EXPECT_EQ(reportLine(RunTimeError(53, {0x1A2B, 0x0042})),
            "File not found in module GRIDLEVS at address 1A2B:0042");
  EXPECT_EQ(reportLine(RunTimeError(3, {0, 0xFFFF})),
            "Unprintable error in module GRIDLEVS at address 0000:FFFF");
}

TEST(FrameTest, AnErrorAtTheConsoleIsReportedAndAKeyIsAwaited) {
  FrameFixture f;
  f.keyboard.keys("x{Pause}y");  // x is typed ahead and discarded, y ends the wait
  const int status = f.frame.run([&] {
    f.events.push_back("main");
    f.console.printText("ENTER FILE NAME ? nofile");
    // This puts the cursor on row 2. The report begins with a blank line there, so its text lands
    // on row 3.
    f.console.lineEnd();
    raiseError(errors::kFileNotFound);
  });

  // The status does not tell of the error; reason() and errorNumber() do.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f.frame.reason(), EndReason::kError);
  EXPECT_EQ(f.frame.errorNumber(), 53);
  // Error actions run before the files are closed, and the wait for a key comes before the end
  // actions.
  EXPECT_EQ(f.events, (std::vector<std::string>{"start", "main", "error action", "close files",
                                                "pause", "end"}));
  EXPECT_EQ(f.keyboard.discards, 1);
  EXPECT_EQ(f.keyboard.remaining(), 0u);
  EXPECT_EQ(f.display.rowText(1), "ENTER FILE NAME ? nofile");
  EXPECT_EQ(f.display.rowText(2), "");
  EXPECT_EQ(withoutAddress(f.display.rowText(3)),
            "File not found in module GRIDLEVS at address HHHH:HHHH");
  EXPECT_EQ(f.display.rowText(4), "");
  EXPECT_EQ(f.display.rowText(5), "Hit any key to return to system");
  EXPECT_EQ(f.console.cursor(), (CellPosition{6, 1}));
  EXPECT_EQ(withoutAddress(f.transcript.recorded),
            "ENTER FILE NAME ? nofile\n\nFile not found in module GRIDLEVS at address "
            "HHHH:HHHH\n\nHit any key to return to system\n");
}

TEST(FrameTest, NoKeyWaitUnlessBothStreamsAreTheConsole) {
  for (ConsoleAttached attached : {ConsoleAttached{false, true}, ConsoleAttached{true, false},
                                   ConsoleAttached{false, false}}) {
    // A fresh fixture for each pass keeps the events, keys and transcript of one pass out of the
    // next.
    FrameFixture f(attached);
    // A key is ready, so zero reads means that the frame did not ask, not that there was nothing
    // to read.
    f.keyboard.type("k");
    f.frame.run([&] { raiseError(errors::kDivisionByZero); });
    EXPECT_EQ(f.keyboard.reads, 0);
    EXPECT_EQ(f.events, (std::vector<std::string>{"start", "error action", "close files", "end"}));
    EXPECT_EQ(withoutAddress(f.transcript.recorded),
              "\nDivision by zero in module GRIDLEVS at address HHHH:HHHH\n");
  }
}

TEST(FrameTest, TheNormalEndNeverWaits) {
  FrameFixture f;
  f.keyboard.type("k");
  EXPECT_EQ(f.frame.run([&] { f.console.printLine("done"); }), 0);
  EXPECT_EQ(f.frame.reason(), EndReason::kNormal);
  EXPECT_EQ(f.keyboard.reads, 0);
  // Without an error the error action is left out, but the files are still closed.
  EXPECT_EQ(f.events, (std::vector<std::string>{"start", "close files", "end"}));
  EXPECT_EQ(f.transcript.recorded, "done\n");
}

TEST(FrameTest, ABreakWritesItsMarkRightAfterTheTypedText) {
  FrameFixture f;
  f.keyboard.keys("abc\x03{Pause}q");
  EXPECT_EQ(f.frame.run([&] { f.console.readPromptedLine("ENTER FILE NAME "); }), 0);
  EXPECT_EQ(f.frame.reason(), EndReason::kBreak);
  EXPECT_EQ(f.display.rowText(1), "ENTER FILE NAME ? abc*Break*");
  // Unlike after an error report, no blank line stands between the mark and the prompt.
  EXPECT_EQ(f.display.rowText(2), "Hit any key to return to system");
  EXPECT_EQ(f.transcript.recorded,
            "ENTER FILE NAME ? abc*Break*\nHit any key to return to system\n");
  // A break is not an error, so the error action does not run.
  EXPECT_EQ(f.events, (std::vector<std::string>{"start", "close files", "pause", "end"}));
}

TEST(FrameTest, NoKeyWaitWhenTheUserHasSaidTheRunIsOver) {
  FrameFixture f;
  bool closed = false;
  f.frame.setKeyWaitSkip([&] { return closed; });
  f.keyboard.keys("ab\x03q");
  f.frame.run([&] {
    // The flag turns true only during the run, so the frame has to ask the function on the way
    // out, not when it is set.
    closed = true;  // the window is closed, which types the break
    f.console.readPromptedLine("ENTER FILE NAME ");
  });
  EXPECT_EQ(f.frame.reason(), EndReason::kBreak);
  EXPECT_EQ(f.display.rowText(1), "ENTER FILE NAME ? ab*Break*");
  EXPECT_EQ(f.display.rowText(2), "");
  // With the wait skipped, neither a line end nor the prompt follows the mark.
  EXPECT_EQ(f.transcript.recorded, "ENTER FILE NAME ? ab*Break*");
  EXPECT_EQ(f.events, (std::vector<std::string>{"start", "close files", "end"}));
}

TEST(FrameTest, AnErrorInAStartActionIsReportedToo) {
  FrameFixture f({false, false});
  // It joins the fixture's own start action. Its error keeps the body from running, yet is
  // recorded like one raised there.
  f.frame.addStartAction([] { raiseError(errors::kIllegalFunctionCall); });
  bool mainRan = false;
  f.frame.run([&] { mainRan = true; });
  EXPECT_FALSE(mainRan);
  EXPECT_EQ(f.frame.errorNumber(), 5);
}

TEST(FrameTest, MemoryThatCannotBeHadIsOutOfMemory) {
  FrameFixture f({false, false});
  // This is a plain C++ exception, not a raised run-time error, and the frame has to give it the
  // matching number and report.
  f.frame.run([] { throw std::bad_alloc(); });
  EXPECT_EQ(f.frame.errorNumber(), errors::kOutOfMemory);
  EXPECT_EQ(withoutAddress(f.transcript.recorded),
            "\nOut of memory in module GRIDLEVS at address HHHH:HHHH\n");
}

TEST(FrameTest, AFailureWhileClosingFilesDoesNotStopTheWayOut) {
  FrameFixture f({false, false});
  f.frame.addFileClosingAction([] { raiseError(errors::kPathFileAccessError); });
  // Added after the fixture's end action, so finding it as the last event shows that the end
  // actions ran to the last one despite the failed closing.
  f.frame.addEndAction([&] { f.events.push_back("second end"); });
  EXPECT_EQ(f.frame.run([] {}), 0);
  EXPECT_EQ(f.events.back(), "second end");
}

}  // namespace
}  // namespace gridlevs
