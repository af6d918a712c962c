/*
 * Checks which presenters makePresenter() lines up for a given setup, and in which order. A setup
 * combines the requested mode, the probe's answers, the environment and whether output is a
 * terminal; the tests change one part at a time and compare the candidates by name. Where it
 * matters whether a mode can really start, begin() is called as well. The display variables belong
 * to the whole process, so each test sets or clears them before it relies on them.
 */
#include "platform/present/presenter_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/present/presenter_names.h"

namespace gridlevs {
namespace {

// The names of the presenters that begin() would try, in order.
std::vector<std::string> candidateNames(const ChosenPresenter& chosen) {
  std::vector<std::string> names;
  for (const auto& candidate : chosen.candidates()) names.emplace_back(presenterName(*candidate));
  return names;
}

// A terminal that swallows its output and has a fixed size. The probe keeps its defaults, so a
// test sets only the answers it is about.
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

TEST(PresenterChoice, AutoFollowsTheOrderKittyInlineSixelWindowSymbols) {
  // The window is expected only in a build that supports it, so the same lists hold for both kinds
  // of build.
  const bool window = windowSupportBuilt();
  setenv("DISPLAY", ":4242", 1);
  const Names withWindow = window ? Names{"window"} : Names{};
  // Takes the first list by value, so withWindow stays unchanged for the next check.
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

  // Inline images after kitty and before sixel, named by the probe or the terminal's variables.
  PresenterSetup named = terminalSetup(ScreenMode::kAuto);
  named.probe.inlineImages = true;
  named.probe.sixel = true;
  EXPECT_EQ(candidateNames(*makePresenter(named)),
            plus(plus({"inline", "sixel"}, withWindow), {"symbols"}));
  named.probe.inlineImages = false;
  named.inlineEnvironment = true;
  named.probe.kitty = true;
  EXPECT_EQ(candidateNames(*makePresenter(named)),
            plus(plus({"kitty", "inline", "sixel"}, withWindow), {"symbols"}));

  PresenterSetup tmux = terminalSetup(ScreenMode::kAuto);
  tmux.probe.multiplexer = true;
  tmux.probe.kitty = true;  // whatever leaked in: no graphics inside a multiplexer
  tmux.inlineEnvironment = true;
  EXPECT_EQ(candidateNames(*makePresenter(tmux)), plus(withWindow, {"symbols"}));

  PresenterSetup redirected;
  // Without a terminal, a wanted snapshot puts "none" last where "symbols" would stand; with
  // neither snapshot nor display, only "unavailable" is left.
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
  for (ScreenMode mode :
       {ScreenMode::kKitty, ScreenMode::kInline, ScreenMode::kSixel, ScreenMode::kSymbols}) {
    redirected.requested = mode;
    auto chosen = makePresenter(redirected);
    EXPECT_EQ(candidateNames(*chosen), Names{"unavailable"}) << screenModeName(mode);
    // A forced mode has no fallback: the refusal shows as begin() returning false.
    EXPECT_FALSE(chosen->begin());
  }
  redirected.requested = ScreenMode::kWindow;  // no display
  EXPECT_FALSE(makePresenter(redirected)->begin());
  redirected.requested = ScreenMode::kNone;
  EXPECT_TRUE(makePresenter(redirected)->begin());

  // A sixel terminal too small for 640 x 480 keeps sixel: the picture is scaled to fit it.
  PresenterSetup small = terminalSetup(ScreenMode::kAuto);
  // The terminal reports no pixel size, so the probed cell has to supply it: 80 * 10 is 800 wide,
  // and 24 rows of 20 less one row are 460 high, short of 480.
  small.probe.cell = {10, 20};
  small.probe.sixel = true;
  small.terminal.size = [] { return TerminalSize{80, 24, {}}; };  // 800 x 460 for the picture
  auto chosen = makePresenter(small);
  ASSERT_TRUE(chosen->begin());
  // Names the presenter in use, which is known only after begin().
  EXPECT_EQ(presenterName(*chosen), "sixel");
  chosen->end();
}

}  // namespace
}  // namespace gridlevs
