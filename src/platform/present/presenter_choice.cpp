/*
 * Builds the ordered list of presenters that could show plot mode, and then runs whichever one
 * starts. makePresenter only picks and constructs candidates; nothing is opened until
 * ChosenPresenter::begin() tries them in order. From then until end(), calls go to the active one,
 * and outside that span they are dropped. The setup is kept with the list because the note after
 * the run is worded from it.
 */
#include "platform/present/presenter_choice.h"

#include "platform/present/inline_presenter.h"
#include "platform/present/kitty_presenter.h"
#include "platform/present/loaded_window.h"
#include "platform/present/null_presenter.h"
#include "platform/present/sixel_presenter.h"

namespace gridlevs {
namespace {

// Without window support the body is empty and both parameters go unused, hence the attributes.
void addWindow([[maybe_unused]] std::vector<std::unique_ptr<Presenter>>& candidates,
               [[maybe_unused]] bool onlyWithDisplay) {
#if GRIDLEVS_HAVE_WINDOW
  if (onlyWithDisplay && !LoadedWindow::displayNamed()) return;
  candidates.push_back(std::make_unique<LoadedWindow>());
#endif
}

}  // namespace

bool windowSupportBuilt() {
#if GRIDLEVS_HAVE_WINDOW
  return true;
#else
  return false;
#endif
}

std::unique_ptr<ChosenPresenter> makePresenter(PresenterSetup setup) {
  std::vector<std::unique_ptr<Presenter>> candidates;
  // Inside tmux or screen pictures do not reach the terminal (kitty graphics and inline images
  // would need the multiplexer's passthrough, and sixel a multiplexer built for it, which is
  // not asked): plot mode is refused there instead of a blank screen without even the prompt.
  const bool throughMultiplexer = setup.probe.multiplexer && !setup.probe.kitty;
  const PixelSize cell =
      setup.terminal.size ? cellPixels(setup.probe, setup.terminal.size()) : setup.probe.cell;
  const bool terminal = setup.outputIsTerminal && setup.terminal.write != nullptr;
  switch (setup.requested) {
    case ScreenMode::kKitty:
      if (terminal && !throughMultiplexer)
        candidates.push_back(std::make_unique<KittyPresenter>(setup.terminal, cell));
      break;
    case ScreenMode::kInline:
      if (terminal && !throughMultiplexer)
        candidates.push_back(std::make_unique<InlinePresenter>(setup.terminal, cell));
      break;
    case ScreenMode::kSixel:
      if (terminal && !throughMultiplexer)
        candidates.push_back(
            std::make_unique<SixelPresenter>(setup.terminal, cell, setup.probe.sixelLimit));
      break;
    case ScreenMode::kSymbols:
      if (terminal) {
        candidates.push_back(
            std::make_unique<SymbolsPresenter>(setup.terminal, setup.symbols, cell));
      }
      break;
    case ScreenMode::kWindow:
      // A window asked for by name is added even with no display named, so that its begin() fails
      // and records the reason for windowFailure().
      addWindow(candidates, false);
      break;
    case ScreenMode::kNone:
      candidates.push_back(std::make_unique<NullPresenter>());
      break;
    case ScreenMode::kAuto:
      if (terminal) {
        // Stricter than the test for named modes: inside a multiplexer auto passes over pictures
        // even if kitty answered, and goes on to a window or symbols.
        const bool graphics = !setup.probe.multiplexer;
        if (graphics && setup.probe.kitty) {
          candidates.push_back(std::make_unique<KittyPresenter>(setup.terminal, cell));
        }
        if (graphics && (setup.probe.inlineImages || setup.inlineEnvironment)) {
          candidates.push_back(std::make_unique<InlinePresenter>(setup.terminal, cell));
        }
        if (graphics && setup.probe.sixel) {
          candidates.push_back(
              std::make_unique<SixelPresenter>(setup.terminal, cell, setup.probe.sixelLimit));
        }
        addWindow(candidates, true);
        candidates.push_back(
            std::make_unique<SymbolsPresenter>(setup.terminal, setup.symbols, cell));
      } else {
        addWindow(candidates, true);
        // With neither a display nor a snapshot wanted the list stays empty, and plot mode is
        // refused below.
        if (setup.snapshot) candidates.push_back(std::make_unique<NullPresenter>());
      }
      break;
  }
  if (candidates.empty()) candidates.push_back(std::make_unique<UnavailablePresenter>());
  return std::make_unique<ChosenPresenter>(std::move(candidates), std::move(setup));
}

std::string ChosenPresenter::windowFailure() const {
#if GRIDLEVS_HAVE_WINDOW
  for (const auto& candidate : candidates_) {
    const auto* window = dynamic_cast<const LoadedWindow*>(candidate.get());
    // The window in use is passed over, since it may still hold the message of an earlier begin()
    // that failed.
    if (window != nullptr && window != active_ && !window->failure().empty()) {
      return window->failure();
    }
  }
#endif
  return {};
}

bool ChosenPresenter::begin() {
  // A second begin() without an end() between them keeps the active presenter. After end() the
  // candidates are tried again from the first.
  if (active_ != nullptr) return true;
  for (const auto& candidate : candidates_) {
    if (candidate->begin()) {
      used_ = true;
      active_ = candidate.get();
      // Null for a presenter that is no key source; pump() and closedByUser() then have nothing to
      // ask.
      keys_ = dynamic_cast<KeySource*>(active_);
      return true;
    }
  }
  refused_ = true;
  return false;
}

void ChosenPresenter::present(const Raster& raster, RowSpan changed) {
  if (active_ != nullptr) active_->present(raster, changed);
}

void ChosenPresenter::presentAgain(const Raster& raster) {
  if (active_ != nullptr) active_->presentAgain(raster);
}

void ChosenPresenter::noteCursor(const InputCursor& cursor) {
  if (active_ != nullptr) active_->noteCursor(cursor);
}

void ChosenPresenter::end() {
  if (active_ == nullptr) return;
  active_->end();
  // Clearing both pointers makes a second end() harmless and stops the keys with the picture.
  // used_ and refused_ stay set, because the note is made after the run.
  active_ = nullptr;
  keys_ = nullptr;
}

void ChosenPresenter::pump(std::deque<Key>& keys) {
  if (keys_ != nullptr) keys_->pump(keys);
}

}  // namespace gridlevs
