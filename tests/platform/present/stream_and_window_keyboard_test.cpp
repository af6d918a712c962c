// The keyboard of a redirected standard input joined by a window's keys.
#include "platform/present/stream_and_window_keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "base/run_time_error.h"

namespace gridlevs {
namespace {

// A keyboard that hands out scripted keys; once they are read it stays silent until closed,
// like a pipe whose writer has not finished, and then gives the end of input.
class ScriptKeyboard : public Keyboard {
 public:
  explicit ScriptKeyboard(std::deque<Key> keys) : keys_(std::move(keys)) {}
  Key readKey() override {
    if (keys_.empty()) return {KeyCode::kEndOfInput};
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  bool keyWaiting() override { return !keys_.empty() || closed; }
  bool closed = false;
  void discardTypeAhead() override { keys_.clear(); }

 private:
  std::deque<Key> keys_;
};

// Stands in for the window: it has keys of its own.
class KeyedPresenter : public Presenter, public KeySource {
 public:
  bool begin() override { return true; }
  void present(const Raster&, RowSpan) override {}
  void end() override {}
  // Every other call brings one key: the keyboard has to wait for the window.
  void pump(std::deque<Key>& keys) override {
    if ((++calls % 2) == 1 || pending.empty()) return;
    keys.push_back(pending.front());
    pending.pop_front();
  }
  int calls = 0;
  std::deque<Key> pending;
};

TEST(StreamAndWindowKeyboard, WindowKeysJoinStandardInputUntilItEnds) {
  std::vector<std::unique_ptr<Presenter>> candidates;
  candidates.push_back(std::make_unique<KeyedPresenter>());
  auto* window = static_cast<KeyedPresenter*>(candidates.front().get());
  ChosenPresenter chosen(std::move(candidates));
  ScriptKeyboard stream({characterKey('a')});
  StreamAndWindowKeyboard keyboard(stream, chosen);
  std::vector<InputAhead> waits;
  keyboard.setBeforeWait([&](InputAhead ahead) { waits.push_back(ahead); });

  EXPECT_EQ(keyboard.readKey(), characterKey('a'));  // no window yet: the stream alone
  EXPECT_EQ(waits, std::vector<InputAhead>{InputAhead::kWaiting});
  ASSERT_TRUE(chosen.begin());
  window->pending = {characterKey('E'), Key{KeyCode::kEnter}};
  EXPECT_EQ(keyboard.readKey(), characterKey('E'));
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::kEnter});
  EXPECT_GE(waits.size(), 3u);
  // The stream's end is the end of input, although the window is still open.
  stream.closed = true;
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::kEndOfInput});
  EXPECT_EQ(keyboard.readKey(), Key{KeyCode::kEndOfInput});
  chosen.end();
}

// While the program is busy the window's keys are watched: one break key waits for the next
// prompt, two end the run.
TEST(StreamAndWindowKeyboard, TwoBreakKeysInTheWindowEndABusySpell) {
  std::vector<std::unique_ptr<Presenter>> candidates;
  candidates.push_back(std::make_unique<KeyedPresenter>());
  auto* window = static_cast<KeyedPresenter*>(candidates.front().get());
  ChosenPresenter chosen(std::move(candidates));
  ScriptKeyboard stream({});
  StreamAndWindowKeyboard keyboard(stream, chosen);
  ASSERT_TRUE(chosen.begin());
  window->pending = {Key{KeyCode::kBreak}};
  for (int i = 0; i < 4; ++i) {
    keyboard.watchForBreak();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_TRUE(keyboard.keyWaiting());  // the one break key is kept for the prompt
  window->pending = {Key{KeyCode::kBreak}};
  bool ended = false;
  for (int i = 0; i < 8 && !ended; ++i) {
    try {
      keyboard.watchForBreak();
    } catch (const BreakRequest&) {
      ended = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_TRUE(ended);
  EXPECT_FALSE(keyboard.keyWaiting());  // the type-ahead is gone
  chosen.end();
}

}  // namespace
}  // namespace gridlevs
