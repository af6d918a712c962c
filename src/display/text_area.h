// The console's cell grid: the text cursor with its pending wrap, writing characters with
// wrapping at the right edge, line ends, and scrolling of the text area above the key row.
#pragma once

#include <cstdint>
#include <span>

#include "display/cell_display.h"

namespace gridlevs {

class TextArea {
 public:
  // The grid's size and the display's start cursor are taken at the first use, after the
  // display has adopted the screen it starts on. A start cursor on the key row moves to the row
  // above, and the text area is scrolled once before anything is shown.
  explicit TextArea(CellDisplay& display) : display_(display) {}

  // The display changed mode: the new size, cursor at row 1, column 1, no pending scroll.
  void reset();

  CellDisplay& display() { return display_; }
  int rows() const { return started_ ? rows_ : startState().rows; }
  int columns() const { return started_ ? columns_ : startState().columns; }
  // The last row of the text area (the row above the key row).
  int lastTextRow() const { return rows() > 1 ? rows() - 1 : 1; }

  // Column columns() + 1 is the pending-wrap state.
  CellPosition cursor() const { return started_ ? cursor_ : startState().cursor; }
  void setCursor(CellPosition position);
  bool pendingWrap() const { return cursor().column > columns(); }

  // Does the scroll a start cursor on the key row asked for, once, before the first output.
  void beginOutput();
  // Writes the characters at the cursor, wrapping onto the next rows; each run that fits in a
  // row goes to the display in one call.
  void write(std::span<const std::uint8_t> codes);
  // Column 1 of the next row; from the last row of the text area the text area scrolls.
  void lineEnd();
  // Scrolls the text area up one row (the key row is not touched).
  void scrollUp();

  // The input cursor; hideCursor does nothing when it is not shown.
  void showCursor(CellPosition position, CursorShape shape);
  void hideCursor();

 private:
  struct State {
    int rows;
    int columns;
    CellPosition cursor;
    bool scrollPending;
  };
  // What the display shows at the start.
  State startState() const;
  void start();

  CellDisplay& display_;
  bool started_ = false;
  int rows_ = 0;
  int columns_ = 0;
  CellPosition cursor_;
  bool scrollPending_ = false;
  bool cursorShown_ = false;
};

}  // namespace gridlevs
