/*
 * Sets up the run's input and output according to where the standard streams go, and wires them
 * together. The constructor probes the terminal and settles the text screen; makePresenter hands
 * the kept probe answer to the presenter choice, and makeKeyboard, which needs the finished
 * presenter, ties the keyboard to both it and the screen. The callbacks made here hold this
 * object, and the keyboard's also the screen, by reference, so these must live as long as the
 * callbacks can run.
 */
#include "platform/present/console_devices.h"

#include <unistd.h>

#include <string_view>
#include <utility>

#include "platform/present/inline_presenter.h"
#include "platform/present/symbols_presenter.h"
#include "platform/shared/cp437.h"
#include "platform/terminal/graphics_probe.h"
#include "platform/terminal/terminal_output.h"

namespace gridlevs {

ConsoleDevices::ConsoleDevices(TerminalSession& terminal)
    : terminal_(terminal), streamTranscript_(STDOUT_FILENO) {
  if (terminal.streams().outputIsConsole) {
    // The cursor and the graphics are asked in one round trip, while nothing else is read.
    CellPosition cursor;
    if (terminal.input() != nullptr) {
      probe_ = probeTerminal(*terminal.input(), STDOUT_FILENO);
      cursor = terminal.cursorPosition(probe_.cursor);
    } else {
      cursor = terminal.cursorPosition();
    }
    terminalScreen_ = std::make_unique<TerminalScreen>(STDOUT_FILENO, terminal.windowSize(), cursor,
                                                       localeCharset());
    // The members start out pointing at the stream versions, so only a console needs this switch;
    // with redirected output both defaults stay.
    textScreen_ = terminalScreen_.get();
    transcript_ = nullptr;
  }
}

std::unique_ptr<ChosenPresenter> ConsoleDevices::makePresenter(ScreenMode requested,
                                                               bool snapshot) {
  const bool outputIsConsole = terminal_.streams().outputIsConsole;
  PresenterSetup setup;
  setup.probe = probe_;
  setup.requested = requested;
  setup.outputIsTerminal = outputIsConsole;
  setup.snapshot = snapshot;
  setup.terminal = terminalOutputForFd(STDOUT_FILENO);
  setup.terminal.addRestore = [this](std::string_view bytes) {
    terminal_.addRestoreSequence(bytes);
  };
  // Symbols are drawn only on a terminal; elsewhere the locale is not looked up (loading it
  // is a tenth of a short run).
  setup.symbols = {colourDepthFromEnvironment(),
                   outputIsConsole ? localeCharset() : OutputCharset::kAscii};
  setup.inlineEnvironment = inlineImagesFromEnvironment();
  // A terminal that the session does not count as a console. The presenter's note after the run
  // then gives another reason than plain redirection.
  setup.dumbTerminal = !outputIsConsole && isatty(STDOUT_FILENO) == 1;
  return gridlevs::makePresenter(std::move(setup));
}

Keyboard& ConsoleDevices::makeKeyboard(ScreenDisplay& screen, ChosenPresenter& presenter) {
  auto beforeWait = [this, &screen](InputAhead ahead) {
    // The screen goes first, so that whatever it leaves in the text screen is part of the flush.
    screen.beforeInput(ahead);
    if (terminalScreen_) terminalScreen_->flush();
  };
  if (terminal_.input() == nullptr) {
    stdinKeyboard_ = std::make_unique<StdinKeyboard>(STDIN_FILENO);
    streamKeyboard_ = std::make_unique<StreamAndWindowKeyboard>(*stdinKeyboard_, presenter);
    streamKeyboard_->setBeforeWait(beforeWait);
    return *streamKeyboard_;
  }
  terminalKeyboard_ = std::make_unique<TerminalKeyboard>(*terminal_.input());
  terminalKeyboard_->setBeforeWait(beforeWait);
  terminalKeyboard_->setRedraw([this, &screen] {
    if (screen.inPlotMode()) {
      screen.presentAgain();
    } else if (terminalScreen_) {
      terminalScreen_->redraw();
      terminalScreen_->flush();
    }
  });
  terminalKeyboard_->attachSource(&presenter);
  // A terminal that was asked and stayed silent may still answer, so for ten seconds the keyboard
  // is told to expect replies among the typed keys.
  if (probe_.probed && !probe_.answered) {
    terminalKeyboard_->expectLateReplies(std::chrono::steady_clock::now() +
                                         std::chrono::seconds(10));
  }
  return *terminalKeyboard_;
}

void ConsoleDevices::endRun(ScreenDisplay& screen) {
  if (screen.displayUsed()) screen.restoreStartupDisplay();
  // Held text has to go out before restore() gives the terminal back.
  if (terminalScreen_) terminalScreen_->flush();
  terminal_.restore();
}

}  // namespace gridlevs
