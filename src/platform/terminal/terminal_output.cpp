#include "platform/terminal/terminal_output.h"

#include <unistd.h>

#include "platform/host/write_all.h"

namespace gridlevs {

bool inTerminalForeground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  return group < 0 || group == ::getpgrp();
}

TerminalOutput terminalOutputForFd(int fd) {
  TerminalOutput output;
  // A failure: the terminal is gone, nothing is left to show it on.
  output.write = [fd](std::string_view bytes) {
    if (inTerminalForeground(fd)) writeAll(fd, bytes);
  };
  output.addRestore = [](std::string_view) {};
  output.size = [fd] { return terminalSize(fd); };
  return output;
}

}  // namespace gridlevs
