// Where a terminal presenter sends its bytes.
#pragma once

#include <functional>
#include <string_view>

#include "platform/terminal/terminal_size.h"

namespace gridlevs {

struct TerminalOutput {
  std::function<void(std::string_view)> write;       // a whole frame, in one write
  std::function<void(std::string_view)> addRestore;  // bytes to send on every way out
  std::function<TerminalSize()> size;                // the terminal's size now
};

// Writes to `fd` (retrying short writes) and asks TIOCGWINSZ on it; `addRestore` is left to the
// caller. Nothing is written while the process is not in the terminal's foreground.
TerminalOutput terminalOutputForFd(int fd);

// Whether the process may draw on the terminal `fd`: it is in the terminal's foreground
// process group (or `fd` is no controlling terminal, where nobody else draws). A job sent to
// the background draws nothing over the shell's screen; when it is brought back, the SIGCONT
// redraw shows everything.
bool inTerminalForeground(int fd);

// Whether output to `fd` was held back in the background and the process is in the foreground
// again (then reported once): a shell's fg continues a running job without a signal, so the
// keyboard asks this before it waits, and the screen is drawn again.
bool takeHeldBackOutput(int fd);

// Whether output is held back and not yet taken: the wait for keys then looks again now and
// then, since nothing wakes it when the job comes to the foreground.
bool outputHeldBack();

}  // namespace gridlevs
