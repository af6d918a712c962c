// The kind of a presenter that makePresenter makes, by name, for the tests to compare.
#pragma once

#include <string_view>

#include "platform/present/inline_presenter.h"
#include "platform/present/kitty_presenter.h"
#include "platform/present/loaded_window.h"
#include "platform/present/null_presenter.h"
#include "platform/present/presenter_choice.h"
#include "platform/present/sixel_presenter.h"
#include "platform/present/symbols_presenter.h"

namespace gridlevs {

// "kitty", "sixel", "symbols", "window", "none", "unavailable"; for the chosen presenter the
// name of the one in use, "unchosen" before begin().
inline std::string_view presenterName(const Presenter& presenter) {
  if (const auto* chosen = dynamic_cast<const ChosenPresenter*>(&presenter)) {
    return chosen->active() != nullptr ? presenterName(*chosen->active()) : "unchosen";
  }
  if (dynamic_cast<const KittyPresenter*>(&presenter) != nullptr) return "kitty";
  if (dynamic_cast<const InlinePresenter*>(&presenter) != nullptr) return "inline";
  if (dynamic_cast<const SixelPresenter*>(&presenter) != nullptr) return "sixel";
  if (dynamic_cast<const SymbolsPresenter*>(&presenter) != nullptr) return "symbols";
  if (dynamic_cast<const LoadedWindow*>(&presenter) != nullptr) return "window";
  if (dynamic_cast<const NullPresenter*>(&presenter) != nullptr) return "none";
  return "unavailable";
}

}  // namespace gridlevs
