// The terminal for the whole run: raw mode, the restore path every way out takes (normal end,
// signals, crashes), job control, and the two questions asked of the terminal at start (its
// size and where its cursor stands).
//
// Raw mode (input on standard input a terminal): ICRNL INLCR IGNCR IXON IXOFF BRKINT ISTRIP
// PARMRK, ECHO ICANON ISIG IEXTEN off; CS8, VMIN 1, VTIME 0; OPOST kept. Applied with TCSADRAIN,
// so type-ahead is kept.
//
// Sent at start (both streams a terminal): ESC [ ? 1036 s, ESC [ ? 1036 h (xterm: save the
// "meta sends escape" mode, then set it, so Alt-x arrives as ESC x). Restore bytes, written when
// the terminal is restored: ESC [ 0 m (colours), ESC [ ? 25 h (cursor visible), ESC 7 ESC [ r
// ESC 8 (scroll region reset, cursor kept), ESC [ 0 SP q (the terminal's own cursor shape),
// ESC [ ? 1036 r (meta mode as it was), then whatever other parts added.
//
// Signals: every signal whose default action ends the process (SIGTERM SIGHUP SIGINT SIGQUIT
// SIGPIPE SIGSEGV SIGBUS SIGFPE SIGABRT SIGILL SIGTRAP SIGSYS SIGUSR1 SIGUSR2 SIGALRM SIGVTALRM
// SIGPROF SIGXCPU SIGIO SIGSTKFLT SIGPWR and the real-time signals) restores and ends the
// process with the signal's default action; one the program was started with ignored stays
// ignored. The handlers run on a stack of their own, so a stack overflow restores too. The
// restore bytes are written without blocking, with a few short waits, so a stalled terminal
// cannot hold the way out. SIGTSTP restores and stops; after the stop, or when the kernel
// dropped it (an orphaned process group), and on SIGCONT, raw mode is taken back (in the
// foreground) and a redraw asked for; SIGWINCH only notes the new size; SIGTTOU is ignored.
// Started in the background, the session waits for the foreground before it looks at the
// terminal (job_control.h).
// The handlers call nothing but write, poll, fcntl, tcsetattr, tcgetpgrp, sigaction,
// sigprocmask and raise.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "display/cell_display.h"
#include "platform/host/console_streams.h"
#include "platform/terminal/cursor_query.h"
#include "platform/terminal/terminal_size.h"
#include "platform/terminal/tty_input.h"

namespace gridlevs {

class TerminalSession {
 public:
  // One per process. Puts the terminal into raw mode when standard input is one, prepares the
  // restore bytes when standard output is one, installs the signal handlers.
  explicit TerminalSession(ConsoleStreams streams);
  // Restores the terminal (as `restore`) and removes the handlers.
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  const ConsoleStreams& streams() const { return streams_; }

  // The terminal's input queue; null when standard input is not a terminal.
  TtyInput* input() { return input_.get(); }
  // Size of the terminal on standard output (25 x 80 when it is not a terminal).
  WindowSize windowSize() const;
  // Where the cursor of the terminal on standard output stands, asked through the input queue;
  // when it cannot be asked or does not answer: column 1 of the last row.
  CellPosition cursorPosition();
  // The same from a reply the caller asked for with other queries (nothing: no reply came).
  CellPosition cursorPosition(std::optional<CellPosition> reported);

  // Bytes written to the terminal on every way out, after the standard ones: each part that
  // puts the terminal into a state of its own (an alternate screen, images, modes) adds how to
  // leave it. Written only when standard output is a terminal.
  void addRestoreSequence(std::string_view bytes);

  // Leaves raw mode and writes the restore bytes; does nothing the second time. Safe to call
  // again after a SIGCONT took raw mode back.
  void restore();

  // Whether the process was continued after a stop, or the window changed size, since the
  // last call (each request is reported once).
  static bool takeRedrawRequest();
  // In the foreground of the terminal while raw mode belongs to the run but is not in force
  // (brought back from the background without a continue): takes raw mode back and asks for a
  // redraw, as a continue does.
  static void takeBackInForeground();
  static bool takeResizeRequest();

 private:
  ConsoleStreams streams_;
  std::unique_ptr<TtyInput> input_;
};

}  // namespace gridlevs
