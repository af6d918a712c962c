#include "platform/terminal/terminal_output.h"

#include "platform/host/write_all.h"

namespace gridlevs {

TerminalOutput terminalOutputForFd(int fd) {
  TerminalOutput output;
  // A failure: the terminal is gone, nothing is left to show it on.
  output.write = [fd](std::string_view bytes) { writeAll(fd, bytes); };
  output.addRestore = [](std::string_view) {};
  output.size = [fd] { return terminalSize(fd); };
  return output;
}

}  // namespace gridlevs
