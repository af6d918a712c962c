// The line on standard error after the run about where plot mode was shown: what would work
// where it could not be shown, and a warning where a forced presenter was not confirmed.
#include <cstdio>
#include <string>

#include "platform/present/presenter_choice.h"

namespace gridlevs {
namespace {

constexpr std::string_view kSnapshot = "--snapshot=FILE.png writes the map to a file";
constexpr std::string_view kSymbols = "--screen=symbols shows it in this terminal";

std::string option(ScreenMode mode) {
  return "--screen=" + std::string(screenModeName(mode));
}

// What the terminal said about the presenter `mode` (true for those that need no answer).
bool confirmed(ScreenMode mode, const PresenterSetup& setup) {
  switch (mode) {
    case ScreenMode::kKitty:
      return setup.probe.kitty;
    case ScreenMode::kSixel:
      return setup.probe.sixel;
    case ScreenMode::kInline:
      return setup.probe.inlineImages || setup.inlineEnvironment;
    default:
      return true;
  }
}

}  // namespace

std::string ChosenPresenter::noteAfterRun() const {
  const ScreenMode mode = setup_.requested;
  const bool terminal = setup_.outputIsTerminal;
  if (refused_) {
    std::string why;
    switch (mode) {
      case ScreenMode::kWindow:
        why = "no window could open here";
        break;
      case ScreenMode::kAuto:
        why = setup_.dumbTerminal
                  ? "this terminal takes no escape sequences (TERM is dumb or unset)"
                  : "standard output is no terminal and no display is reachable";
        break;
      default:
        if (terminal) {
          why = option(mode) + " cannot show pictures inside tmux or screen";
        } else {
          why = option(mode) + (setup_.dumbTerminal
                                    ? " needs a terminal that takes escape sequences (TERM is "
                                      "dumb or unset)"
                                    : " needs a terminal on standard output");
        }
        break;
    }
    std::string note =
        "gridlevs: plot mode cannot be shown: " + why + "; " + std::string(kSnapshot);
    if (terminal && mode != ScreenMode::kSymbols) note += ", " + std::string(kSymbols);
    return note;
  }
  if (used_ && terminal && !confirmed(mode, setup_)) {
    return "gridlevs: warning: " + option(mode) +
           (setup_.probe.multiplexer ? ": inside tmux or screen the terminal was not asked"
                                     : ": the terminal did not report it") +
           ", so the map may not have shown; " + std::string(kSymbols);
  }
  return {};
}

void writeNoteAfterRun(const ChosenPresenter& presenter) {
  const std::string note = presenter.noteAfterRun();
  if (note.empty()) return;
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", note.c_str());
}

}  // namespace gridlevs
