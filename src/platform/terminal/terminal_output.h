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
// caller.
TerminalOutput terminalOutputForFd(int fd);

}  // namespace gridlevs
