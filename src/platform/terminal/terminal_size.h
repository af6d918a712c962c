// The size of a terminal, asked of it by TIOCGWINSZ.
#pragma once

namespace gridlevs {

// A size in pixels; 0 where it is not known.
struct PixelSize {
  int width = 0;
  int height = 0;

  bool known() const { return width > 0 && height > 0; }
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The terminal's size as it tells it: cells (0 when it does not), and pixels where it knows them.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
  PixelSize pixels;
};

// The size of the terminal on `fd` now; all 0 when `fd` is no terminal.
TerminalSize terminalSize(int fd);

// The text screen's size in cells.
struct WindowSize {
  int rows = 25;
  int columns = 80;

  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The size of the terminal on `fd` in cells, each count limited to 2..255 rows and 1..255
// columns; 25 x 80 when the terminal does not tell.
WindowSize queryWindowSize(int fd);

}  // namespace gridlevs
