#include "platform/present/presenter_choice.h"

#include <chrono>
#include <thread>

#include "platform/present/kitty_presenter.h"
#include "platform/present/loaded_window.h"
#include "platform/present/null_presenter.h"
#include "platform/present/sixel_presenter.h"

namespace gridlevs {

namespace {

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
  const PixelSize cell =
      setup.terminal.size ? cellPixels(setup.probe, setup.terminal.size()) : setup.probe.cell;
  const bool terminal = setup.outputIsTerminal && setup.terminal.write != nullptr;
  switch (setup.requested) {
    case ScreenMode::kKitty:
      if (terminal) candidates.push_back(std::make_unique<KittyPresenter>(setup.terminal));
      break;
    case ScreenMode::kSixel:
      if (terminal) candidates.push_back(std::make_unique<SixelPresenter>(setup.terminal, cell));
      break;
    case ScreenMode::kSymbols:
      if (terminal) {
        candidates.push_back(std::make_unique<SymbolsPresenter>(setup.terminal, setup.symbols));
      }
      break;
    case ScreenMode::kWindow:
      addWindow(candidates, false);
      break;
    case ScreenMode::kNone:
      candidates.push_back(std::make_unique<NullPresenter>());
      break;
    case ScreenMode::kAuto:
      if (terminal) {
        const bool graphics = !setup.probe.multiplexer;
        if (graphics && setup.probe.kitty) {
          candidates.push_back(std::make_unique<KittyPresenter>(setup.terminal));
        }
        if (graphics && setup.probe.sixel) {
          candidates.push_back(std::make_unique<SixelPresenter>(setup.terminal, cell));
        }
        addWindow(candidates, true);
        candidates.push_back(std::make_unique<SymbolsPresenter>(setup.terminal, setup.symbols));
      } else {
        addWindow(candidates, true);
        if (setup.snapshot) candidates.push_back(std::make_unique<NullPresenter>());
      }
      break;
  }
  if (candidates.empty()) candidates.push_back(std::make_unique<UnavailablePresenter>());
  return std::make_unique<ChosenPresenter>(std::move(candidates));
}

std::string_view presenterName(const Presenter& presenter) {
  if (const auto* chosen = dynamic_cast<const ChosenPresenter*>(&presenter)) {
    return chosen->active() != nullptr ? presenterName(*chosen->active()) : "unchosen";
  }
  if (dynamic_cast<const KittyPresenter*>(&presenter) != nullptr) return "kitty";
  if (dynamic_cast<const SixelPresenter*>(&presenter) != nullptr) return "sixel";
  if (dynamic_cast<const SymbolsPresenter*>(&presenter) != nullptr) return "symbols";
  if (dynamic_cast<const LoadedWindow*>(&presenter) != nullptr) return "window";
  if (dynamic_cast<const NullPresenter*>(&presenter) != nullptr) return "none";
  return "unavailable";
}

bool ChosenPresenter::begin() {
  if (active_ != nullptr) return true;
  for (const auto& candidate : candidates_) {
    if (candidate->begin()) {
      active_ = candidate.get();
      keys_ = dynamic_cast<KeySource*>(active_);
      return true;
    }
  }
  return false;
}

void ChosenPresenter::present(const Raster& raster, RowSpan changed) {
  if (active_ != nullptr) active_->present(raster, changed);
}

void ChosenPresenter::end() {
  if (active_ == nullptr) return;
  active_->end();
  active_ = nullptr;
  keys_ = nullptr;
}

void ChosenPresenter::pump(std::deque<Key>& keys) {
  if (keys_ != nullptr) keys_->pump(keys);
}

Key StreamAndWindowKeyboard::readKey() {
  if (beforeWait_) beforeWait_(keyWaiting() ? InputAhead::kWaiting : InputAhead::kNone);
  if (!presenter_.hasKeys() && keys_.empty()) {
    if (streamEnded_) return {KeyCode::kEndOfInput};
    return stream_.readKey();
  }
  for (;;) {
    presenter_.pump(keys_);
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (!streamEnded_ && stream_.keyWaiting()) {
      // The end of the redirected input ends the answer (error 62) even with the window open:
      // a script's answers are all there is.
      const Key key = stream_.readKey();
      if (key.code == KeyCode::kEndOfInput) streamEnded_ = true;
      return key;
    }
    if (streamEnded_) return {KeyCode::kEndOfInput};
    if (!presenter_.hasKeys()) return {KeyCode::kEndOfInput};  // the window went away
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool StreamAndWindowKeyboard::keyWaiting() {
  presenter_.pump(keys_);
  if (!keys_.empty()) return true;
  return !streamEnded_ && stream_.keyWaiting();
}

void StreamAndWindowKeyboard::discardTypeAhead() {
  presenter_.pump(keys_);
  keys_.clear();
  stream_.discardTypeAhead();
}

}  // namespace gridlevs
