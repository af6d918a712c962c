// The terminal text screen's output buffer and escape sequences.
#include "platform/terminal/terminal_screen.h"

#include <algorithm>

#include "base/text.h"
#include "platform/host/write_all.h"
#include "platform/terminal/sequences.h"
#include "platform/terminal/terminal_output.h"

namespace gridlevs {
TerminalScreen::TerminalScreen(int fd, WindowSize size, CellPosition cursor, OutputCharset charset)
    : fd_(fd),
      rows_(size.rows),
      columns_(size.columns),
      startCursor_{std::clamp(cursor.row, 1, size.rows),
                   std::clamp(cursor.column, 1, size.columns)},
      charset_(charset),
      cells_(static_cast<std::size_t>(size.rows * size.columns), 0x20) {
  out_ = kHideCursor;  // the cursor shows only while the line editor waits
}

bool TerminalScreen::inGrid(int row, int column) const {
  return row >= 1 && row <= rows_ && column >= 1 && column <= columns_;
}

void TerminalScreen::moveTo(int row, int column) {
  if (row == terminalRow_ && column == terminalColumn_) return;
  out_ += kCsi;
  appendDecimal(out_, row);
  out_ += ';';
  appendDecimal(out_, column);
  out_ += 'H';
  terminalRow_ = row;
  terminalColumn_ = column;
}

void TerminalScreen::useTextColours() {
  if (coloursSet_) return;
  out_ += kTextColours;
  coloursSet_ = true;
}

void TerminalScreen::emitGlyph(int row, int column, std::uint8_t code) {
  moveTo(row, column);
  appendGlyph(out_, code, charset_);
  cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)] = code;
  // After the last column the terminal's own wrap is pending; a glyph outside ASCII may be
  // drawn wide by some terminals: in both cases the next cell is reached by position.
  bool ascii = code >= 0x20 && code <= 0x7E;
  if (column == columns_ || !(ascii || charset_ == OutputCharset::kAscii)) {
    terminalRow_ = 0;
  } else {
    terminalColumn_ = column + 1;
  }
}

void TerminalScreen::putGlyph(int row, int column, std::uint8_t code) {
  if (!inGrid(row, column)) return;
  useTextColours();
  emitGlyph(row, column, code);
  lastRowWritten_ = row;
}

void TerminalScreen::putGlyphs(int row, int column, std::span<const std::uint8_t> codes) {
  if (row < 1 || row > rows_) return;
  useTextColours();
  for (std::uint8_t code : codes) {
    if (column >= 1 && column <= columns_) emitGlyph(row, column, code);
    ++column;
  }
  if (!codes.empty()) lastRowWritten_ = row;
}

void TerminalScreen::blankCells(int row, int column, int count) {
  if (row < 1 || row > rows_) return;
  int first = std::max(column, 1);
  int last = std::min(column + count - 1, columns_);
  if (first > last) return;
  useTextColours();
  moveTo(row, first);
  out_.append(static_cast<std::size_t>(last - first + 1), ' ');
  std::fill_n(cells_.begin() + (row - 1) * columns_ + first - 1, last - first + 1, 0x20);
  if (last == columns_) {
    terminalRow_ = 0;
  } else {
    terminalColumn_ = last + 1;
  }
}

void TerminalScreen::scrollTextArea(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, rows_);
  if (top > bottom) return;
  if (top == bottom) {
    blankCells(top, 1, columns_);
    return;
  }
  useTextColours();
  out_ += kCsi;
  appendDecimal(out_, top);
  out_ += ';';
  appendDecimal(out_, bottom);
  out_ += 'r';
  terminalRow_ = 0;  // setting the region homes the cursor
  moveTo(bottom, 1);
  out_ += kIndex;
  out_ += kResetScrollRegion;
  terminalRow_ = 0;
  auto rowStart = [&](int row) { return cells_.begin() + (row - 1) * columns_; };
  std::copy(rowStart(top + 1), rowStart(bottom + 1), rowStart(top));
  std::fill(rowStart(bottom), rowStart(bottom + 1), 0x20);
  if (lastRowWritten_ > top && lastRowWritten_ <= bottom) --lastRowWritten_;
}

void TerminalScreen::showCursor(int row, int column, CursorShape shape) {
  row = std::clamp(row, 1, rows_);
  column = std::clamp(column, 1, columns_);
  moveTo(row, column);
  out_ += shape == CursorShape::kInsert ? kBlockCursor : kUnderlineCursor;
  out_ += kShowCursor;
  cursorShown_ = true;
  cursorAt_ = {row, column};
  cursorShape_ = shape;
}

void TerminalScreen::hideCursor() {
  if (!cursorShown_) return;
  out_ += kHideCursor;
  cursorShown_ = false;
}

void TerminalScreen::soundBeep() {
  out_ += '\a';
}

void TerminalScreen::placeBelowText() {
  if (lastRowWritten_ <= 0) return;  // nothing written, or placed already
  if (lastRowWritten_ >= rows_) {
    moveTo(rows_, 1);
    out_ += kIndex;  // a fresh row below the text for whatever comes next
    terminalRow_ = 0;
  } else {
    moveTo(lastRowWritten_ + 1, 1);
  }
  lastRowWritten_ = 0;
}

void TerminalScreen::suspend() {
  // The cursor goes below the text now: the alternate screen of plot mode saves this place and
  // gives it back when it ends, and a window leaves it as it is.
  out_ += kResetAttributes;
  placeBelowText();
  flush();
  suspended_ = true;
  terminalRow_ = 0;
  coloursSet_ = false;
  cursorShown_ = false;
}

void TerminalScreen::restore(TextRestore how) {
  out_ += kResetAttributes;
  coloursSet_ = false;
  // Plot mode is never drawn on this screen (the terminal presenters use the alternate screen,
  // a window leaves the terminal alone): the text of the start is there as it was, so the end
  // of plot mode keeps it instead of clearing, and the cursor is where suspend put it.
  (void)how;
  placeBelowText();
  out_ += kTerminalCursorShape;
  out_ += kShowCursor;
  cursorShown_ = false;
  suspended_ = false;
  flush();
}

void TerminalScreen::flush() {
  // In the background nothing is drawn; the redraw after the job is continued shows it all.
  if (inTerminalForeground(fd_)) writeAll(fd_, out_);  // a failure: the terminal is gone
  out_.clear();
}

void TerminalScreen::redraw() {
  if (suspended_) return;
  out_ += kTextColours;
  coloursSet_ = true;
  out_ += kClearScreen;
  terminalRow_ = 0;
  for (int row = 1; row <= rows_; ++row) {
    auto begin = cells_.begin() + (row - 1) * columns_;
    auto end = begin + columns_;
    while (end != begin && *(end - 1) == 0x20) --end;
    for (auto it = begin; it != end; ++it) {
      emitGlyph(row, static_cast<int>(it - begin) + 1, *it);
    }
  }
  if (cursorShown_) {
    showCursor(cursorAt_.row, cursorAt_.column, cursorShape_);
  } else {
    out_ += kHideCursor;
  }
  flush();
}

}  // namespace gridlevs
