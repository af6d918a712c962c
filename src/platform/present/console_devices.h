// The console's devices for the run, chosen by where the standard streams go: the text screen,
// the transcript, the keyboard and the presenter, and what the end of the run does with them.
#pragma once

#include <memory>

#include "display/keyboard.h"
#include "display/screen_display.h"
#include "display/screen_mode.h"
#include "display/text_screen.h"
#include "display/transcript.h"
#include "platform/host/stdin_keyboard.h"
#include "platform/host/stream_screen.h"
#include "platform/present/presenter_choice.h"
#include "platform/present/stream_and_window_keyboard.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_screen.h"

namespace gridlevs {

class ConsoleDevices {
 public:
  // Text mode on the terminal as it stands (its size and cursor asked now), or, when standard
  // output is redirected, a screen that shows nothing and a plain transcript.
  explicit ConsoleDevices(TerminalSession& terminal);
  ConsoleDevices(const ConsoleDevices&) = delete;
  ConsoleDevices& operator=(const ConsoleDevices&) = delete;

  TextScreen& textScreen() { return *textScreen_; }
  // Null when the text goes to a terminal.
  Transcript* transcript() { return transcript_; }

  // Where plot mode is shown: the terminal is asked what it can show once, now, while nothing
  // else is read.
  std::unique_ptr<ChosenPresenter> makePresenter(ScreenMode requested, bool snapshot);

  // The keyboard: the terminal's, joined by the presenter's keys (a window); or, with standard
  // input redirected, its bytes and the window's keys while one shows the map. Before each wait
  // `screen` presents what it drew; after a stop and continue or a change of size the text, or
  // the picture, is shown again.
  Keyboard& makeKeyboard(ScreenDisplay& screen, ChosenPresenter& presenter);

  // Sends what the text screen holds to the terminal: before a call that may wait (opening or
  // reading a file), the user sees what was typed.
  void flushText() {
    if (terminalScreen_) terminalScreen_->flush();
  }

  // The end of the run: the display as it was at start, the output sent, the terminal restored.
  void endRun(ScreenDisplay& screen);

 private:
  TerminalSession& terminal_;
  ProbeResult probe_;  // what the terminal answered at start; nothing asked without one
  std::unique_ptr<TerminalScreen> terminalScreen_;
  StreamScreen streamScreen_;
  StreamTranscript streamTranscript_;
  TextScreen* textScreen_ = &streamScreen_;
  Transcript* transcript_ = &streamTranscript_;
  std::unique_ptr<TerminalKeyboard> terminalKeyboard_;
  std::unique_ptr<StdinKeyboard> stdinKeyboard_;
  std::unique_ptr<StreamAndWindowKeyboard> streamKeyboard_;
};

}  // namespace gridlevs
