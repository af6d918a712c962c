/*
 * Reads the window size with a single ioctl and narrows it to a usable text grid.
 */
#include "platform/terminal/terminal_size.h"

#include <sys/ioctl.h>

#include <algorithm>

namespace gridlevs {

TerminalSize terminalSize(int fd) {
  TerminalSize size;
  winsize window{};
  if (ioctl(fd, TIOCGWINSZ, &window) != 0) return size;
  size.columns = window.ws_col;
  size.rows = window.ws_row;
  size.pixels = {window.ws_xpixel, window.ws_ypixel};
  return size;
}

WindowSize queryWindowSize(int fd) {
  const TerminalSize size = terminalSize(fd);
  // One missing count discards both: 0 rows by 132 columns gives 25 x 80.
  if (size.rows == 0 || size.columns == 0) return {};
  return {std::clamp(size.rows, 2, 255), std::clamp(size.columns, 1, 255)};
}

}  // namespace gridlevs
