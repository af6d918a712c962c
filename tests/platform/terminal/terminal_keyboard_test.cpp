// The terminal keyboard over a pipe standing in for the terminal: type-ahead, the Esc timeout,
// discarding, bytes given back by a start-up query, an attached key source, the cursor report.
#include "platform/terminal/terminal_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/terminal.h"

namespace gridlevs {
namespace {

using namespace std::chrono_literals;

// Owns both ends of a pipe: the code under test reads one end, and the test types into the other.
// No reader or writer thread is needed for short texts, because the pipe buffers what is written
// until it is read.
class FakeTerminal {
 public:
  FakeTerminal() { EXPECT_EQ(pipe(fds_.data()), 0); }
  ~FakeTerminal() {
    close(fds_[0]);
    // After hangUp the write end is already closed and marked -1, so it must not be closed a
    // second time: the number could by then belong to another descriptor.
    if (fds_[1] >= 0) close(fds_[1]);
  }
  int reader() const { return fds_[0]; }
  void type(const std::string& bytes) {
    EXPECT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Closing the only write end makes the reader see end of file, but only after it has taken the
  // bytes still in the pipe.
  void hangUp() {
    close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  std::array<int, 2> fds_{};
};

TEST(TerminalKeyboardTest, TypeAheadIsDecodedInOrder) {
  FakeTerminal terminal;
  TtyInput input(terminal.reader());
  TerminalKeyboard keyboard(input);
  std::vector<InputAhead> waits;
  keyboard.setBeforeWait([&](InputAhead ahead) { waits.push_back(ahead); });
  EXPECT_FALSE(keyboard.keyWaiting());
  terminal.type("a\x1b[D\xc3\xa9\r");
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(keyboard.readKey(), characterKey('a'));
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::kLeft});
  EXPECT_EQ(keyboard.readKey(), characterKey(0x82));
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::kEnter});
  EXPECT_FALSE(keyboard.keyWaiting());
  // Four reads give four calls of the hook, each told that input was already there; the two
  // keyWaiting calls add none.
  EXPECT_EQ(waits, std::vector<InputAhead>(4, InputAhead::kWaiting));
  // Nothing typed: the hook hears that the keyboard will wait.
  keyboard.setBeforeWait([&](InputAhead ahead) {
    waits.push_back(ahead);
    // The byte is written from inside the hook, so readKey finds it once it starts to wait.
    // Nothing else writes to the pipe here, so the read would otherwise have no key to return.
    terminal.type("z");
  });
  EXPECT_EQ(keyboard.readKey(), characterKey('z'));
  EXPECT_EQ(waits.back(), InputAhead::kNone);
}

TEST(TerminalKeyboardTest, LoneEscapeIsTheEscKeyAfterTheTimeout) {
  FakeTerminal terminal;
  TtyInput input(terminal.reader());
  TerminalKeyboard keyboard(input);
  // Timed from before the byte comes: a slow machine (an emulator) may spend a while in
  // keyWaiting, with the timeout already running.
  auto start = std::chrono::steady_clock::now();
  terminal.type("\x1b");
  EXPECT_TRUE(keyboard.keyWaiting());  // something is there, not yet decided
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::kEraseAll});
  EXPECT_GE(std::chrono::steady_clock::now() - start, TerminalKeyboard::kEscapeTimeout - 5ms);
  // The rest of a sequence arriving a little later still completes it.
  terminal.type("\x1b[");
  std::thread later([&] {
    // The pause has to stay well below kEscapeTimeout, or the held bytes would be decided as a key
    // of their own before the final C comes.
    std::this_thread::sleep_for(10ms);
    terminal.type("C");
  });
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::kRight});
  later.join();
}

TEST(TerminalKeyboardTest, DiscardThrowsAwayQueuedAndPendingBytes) {
  FakeTerminal terminal;
  TtyInput input(terminal.reader());
  TerminalKeyboard keyboard(input);
  terminal.type("abc");
  EXPECT_TRUE(keyboard.keyWaiting());  // decoded into the queue
  terminal.type("def\x1b[");           // still in the terminal
  keyboard.discardTypeAhead();
  EXPECT_FALSE(keyboard.keyWaiting());
  terminal.type("g");
  EXPECT_EQ(keyboard.readKey(), characterKey('g'));
}

TEST(TerminalKeyboardTest, BytesGivenBackByAQueryComeFirst) {
  FakeTerminal terminal;
  TtyInput input(terminal.reader());
  TerminalKeyboard keyboard(input);
  terminal.type("x\x1b[12;34Ry");
  // Reading stops at the first R or after 200 ms. The typed x and y surround the report, and
  // taking it out must leave them as "xy".
  std::string bytes = input.readRawBytes(
      200ms, [](std::string_view seen) { return seen.find('R') != std::string_view::npos; });
  std::optional<CellPosition> position = takeCursorReport(bytes);
  EXPECT_EQ(position, (CellPosition{12, 34}));
  EXPECT_EQ(bytes, "xy");
  input.pushTypeAhead(bytes);
  terminal.type("z");
  EXPECT_EQ(keyboard.readKey(), characterKey('x'));
  EXPECT_EQ(keyboard.readKey(), characterKey('y'));
  EXPECT_EQ(keyboard.readKey(), characterKey('z'));
}

TEST(TerminalKeyboardTest, CursorReportAmongOtherBytes) {
  // The first sequence is Ctrl-Left and the second lacks its column, so neither counts as a
  // report.
  std::string none = "\x1b[1;5D\x1b[12;R";
  EXPECT_EQ(takeCursorReport(none), std::nullopt);
  std::string some = "\x1b[A\x1b[5;1R\x1b[B";
  EXPECT_EQ(takeCursorReport(some), (CellPosition{5, 1}));
  EXPECT_EQ(some, "\x1b[A\x1b[B");
}

TEST(TerminalKeyboardTest, QueryWithoutAnswerFallsBackInTime) {
  FakeTerminal terminal;
  TtyInput input(terminal.reader());
  // The query goes to a second pipe, so it can be read back below and no answer ever reaches the
  // input.
  std::array<int, 2> out{};
  ASSERT_EQ(pipe(out.data()), 0);
  terminal.type("k");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(queryCursorPosition(input, out[1], 30ms), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  char query[8] = {};
  EXPECT_EQ(read(out[0], query, sizeof query), 4);
  EXPECT_EQ(std::string(query, 4), "\x1b[6n");
  // The key typed during the query is not lost: it stays in the input for the keyboard to read
  // later.
  EXPECT_EQ(input.pending(), "k");
  close(out[0]);
  close(out[1]);
}

// Yields its single key on the third pump, so readKey can return only if it keeps pumping while no
// key has come.
class ScriptedSource : public KeySource {
 public:
  void pump(std::deque<Key>& keys) override {
    if (++pumps_ == 3) keys.push_back(characterKey('w'));
  }
  int pumps() const { return pumps_; }

 private:
  int pumps_ = 0;
};

TEST(TerminalKeyboardTest, AnAttachedSourceIsPumpedWhileWaiting) {
  FakeTerminal terminal;
  TtyInput input(terminal.reader());
  TerminalKeyboard keyboard(input);
  ScriptedSource source;
  keyboard.attachSource(&source);
  EXPECT_EQ(keyboard.readKey(), characterKey('w'));
  EXPECT_GE(source.pumps(), 3);
}

TEST(TerminalKeyboardTest, AGoneTerminalEndsTheInput) {
  FakeTerminal terminal;
  TtyInput input(terminal.reader());
  TerminalKeyboard keyboard(input);
  terminal.type("q");
  terminal.hangUp();
  EXPECT_EQ(keyboard.readKey(), characterKey('q'));
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::kEndOfInput});
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::kEndOfInput});
  // The end counts as a waiting key, and it is reported again on each further read.
  EXPECT_TRUE(keyboard.keyWaiting());
}

}  // namespace
}  // namespace gridlevs
