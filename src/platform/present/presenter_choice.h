// Which presenter shows plot mode: the one --screen asks for, or under auto the first that works
// here of kitty graphics, inline images, sixel, a window and the symbols view (standard output a
// terminal), or of a window and nothing (standard output redirected, with --snapshot).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "display/presenter.h"
#include "display/screen_mode.h"
#include "platform/key_source.h"
#include "platform/present/symbols_presenter.h"
#include "platform/shared/cp437.h"
#include "platform/terminal/graphics_probe.h"
#include "platform/terminal/terminal_output.h"

namespace gridlevs {

struct PresenterSetup {
  ScreenMode requested = ScreenMode::kAuto;
  ProbeResult probe;              // probeTerminal's answer (all false when not probed)
  bool outputIsTerminal = false;  // standard output is a terminal
  bool snapshot = false;          // --snapshot was given
  TerminalOutput terminal;        // standard output, when it is a terminal
  SymbolsStyle symbols;           // colours and characters of the symbols view
  bool inlineEnvironment =
      false;                  // TERM_PROGRAM or LC_TERMINAL names a terminal with inline images
  bool dumbTerminal = false;  // standard output a terminal that takes no escape sequences
};

// The presenter of the run. Its begin() takes the first candidate whose begin() works and
// refuses plot mode (error 5) when none does; everything after goes to that one. As a key
// source it passes on the window's keys while the window is the one in use.
class ChosenPresenter final : public Presenter, public KeySource {
 public:
  explicit ChosenPresenter(std::vector<std::unique_ptr<Presenter>> candidates,
                           PresenterSetup setup = {})
      : candidates_(std::move(candidates)), setup_(std::move(setup)) {}

  bool begin() override;
  void present(const Raster& raster, RowSpan changed) override;
  void presentAgain(const Raster& raster) override;
  void noteCursor(const InputCursor& cursor) override;
  void end() override;
  void pump(std::deque<Key>& keys) override;
  bool closedByUser() const override { return keys_ != nullptr && keys_->closedByUser(); }

  // The presenter in use since begin(), or null.
  Presenter* active() const { return active_; }
  // Whether the one in use has keys of its own (a window).
  bool hasKeys() const { return keys_ != nullptr; }
  // Why the window could not open, when one was tried and failed; empty otherwise.
  std::string windowFailure() const;
  // What to tell the user on standard error once the terminal is given back, or empty: what
  // would work where plot mode could not be shown, or a warning where a presenter forced with
  // --screen was used that the terminal did not confirm (presenter_notes.cpp).
  std::string noteAfterRun() const;
  // The presenters tried by begin(), in order.
  const std::vector<std::unique_ptr<Presenter>>& candidates() const { return candidates_; }

 private:
  std::vector<std::unique_ptr<Presenter>> candidates_;
  PresenterSetup setup_;
  Presenter* active_ = nullptr;
  KeySource* keys_ = nullptr;
  bool refused_ = false;  // begin() found none that works
  bool used_ = false;     // begin() found one
};

std::unique_ptr<ChosenPresenter> makePresenter(PresenterSetup setup);

// Writes the presenter's note after the run (if any) on standard error, after what standard
// output holds.
void writeNoteAfterRun(const ChosenPresenter& presenter);

// Whether this build has the window presenter.
bool windowSupportBuilt();

}  // namespace gridlevs
