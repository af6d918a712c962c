/*
 * Lets output through only while the process may draw on the terminal. A frame refused in the
 * background is dropped, not queued, and sets a process-wide flag. The keyboard's wait loop takes
 * that flag in the foreground and has the screen drawn again.
 */
#include "platform/terminal/terminal_output.h"

#include <unistd.h>

#include <atomic>

#include "platform/host/write_all.h"

namespace gridlevs {

namespace {
std::atomic<bool> heldBack{false};
}  // namespace

bool inTerminalForeground(int fd) {
  const pid_t group = ::tcgetpgrp(fd);
  const bool foreground = group < 0 || group == ::getpgrp();
  if (!foreground) heldBack = true;
  return foreground;
}

bool takeHeldBackOutput(int fd) {
  if (!heldBack) return false;
  const pid_t group = ::tcgetpgrp(fd);
  // Still in the background: the flag stays set for a later look.
  if (group >= 0 && group != ::getpgrp()) return false;
  heldBack = false;
  return true;
}

bool outputHeldBack() {
  return heldBack;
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
