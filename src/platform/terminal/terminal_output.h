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

}  // namespace gridlevs
