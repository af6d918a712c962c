#include "platform/present/presenter_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace gridlevs {
namespace {

// The names of the presenters that begin() would try, in order.
std::vector<std::string> candidateNames(const ChosenPresenter& chosen) {
  std::vector<std::string> names;
  for (const auto& candidate : chosen.candidates()) names.emplace_back(presenterName(*candidate));
  return names;
}

PresenterSetup terminalSetup(ScreenMode mode) {
  PresenterSetup setup;
  setup.requested = mode;
  setup.outputIsTerminal = true;
  setup.terminal.write = [](std::string_view) {};
  setup.terminal.addRestore = [](std::string_view) {};
  setup.terminal.size = [] { return TerminalSize{100, 40, {1000, 800}}; };
  return setup;
}

using Names = std::vector<std::string>;

TEST(PresenterChoice, AutoFollowsTheOrderKittySixelWindowSymbols) {
  const bool window = windowSupportBuilt();
  setenv("DISPLAY", ":4242", 1);
  const Names withWindow = window ? Names{"window"} : Names{};
  const auto plus = [](Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };

  PresenterSetup kitty = terminalSetup(ScreenMode::kAuto);
  kitty.probe.kitty = true;
  EXPECT_EQ(candidateNames(*makePresenter(kitty)), plus(plus({"kitty"}, withWindow), {"symbols"}));

  PresenterSetup sixel = terminalSetup(ScreenMode::kAuto);
  sixel.probe.sixel = true;
  EXPECT_EQ(candidateNames(*makePresenter(sixel)), plus(plus({"sixel"}, withWindow), {"symbols"}));

  PresenterSetup tmux = terminalSetup(ScreenMode::kAuto);
  tmux.probe.multiplexer = true;
  tmux.probe.kitty = true;  // whatever leaked in: no graphics inside a multiplexer
  EXPECT_EQ(candidateNames(*makePresenter(tmux)), plus(withWindow, {"symbols"}));

  PresenterSetup redirected;
  redirected.snapshot = true;
  EXPECT_EQ(candidateNames(*makePresenter(redirected)), plus(withWindow, {"none"}));

  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_EQ(candidateNames(*makePresenter(terminalSetup(ScreenMode::kAuto))), Names{"symbols"});
  EXPECT_EQ(candidateNames(*makePresenter(redirected)), Names{"none"});
  redirected.snapshot = false;
  EXPECT_EQ(candidateNames(*makePresenter(redirected)), Names{"unavailable"});
}

TEST(PresenterChoice, AForcedModeThatCannotWorkHereRefusesPlotMode) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  PresenterSetup redirected;
  for (ScreenMode mode : {ScreenMode::kKitty, ScreenMode::kSixel, ScreenMode::kSymbols}) {
    redirected.requested = mode;
    auto chosen = makePresenter(redirected);
    EXPECT_EQ(candidateNames(*chosen), Names{"unavailable"}) << screenModeName(mode);
    EXPECT_FALSE(chosen->begin());
  }
  redirected.requested = ScreenMode::kWindow;  // no display
  EXPECT_FALSE(makePresenter(redirected)->begin());
  redirected.requested = ScreenMode::kNone;
  EXPECT_TRUE(makePresenter(redirected)->begin());

  PresenterSetup small = terminalSetup(ScreenMode::kSixel);
  small.probe.cell = {10, 20};
  small.terminal.size = [] { return TerminalSize{80, 24, {}}; };  // 800 x 480: no room
  EXPECT_FALSE(makePresenter(small)->begin());
  small.requested = ScreenMode::kAuto;
  small.probe.sixel = true;  // auto falls through to the symbols view instead
  auto chosen = makePresenter(small);
  ASSERT_TRUE(chosen->begin());
  EXPECT_EQ(presenterName(*chosen), "symbols");
  chosen->end();
}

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

}  // namespace
}  // namespace gridlevs
