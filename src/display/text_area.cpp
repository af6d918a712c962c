// The text cursor: adoption of the start position, writing with wrap, line ends and scrolling.
#include "display/text_area.h"

#include <algorithm>

namespace gridlevs {

TextArea::State TextArea::startState() const {
  State state{std::max(display_.cellRows(), 1), std::max(display_.cellColumns(), 1), {}, false};
  const CellPosition start = display_.startCursor();
  state.cursor.row = std::clamp(start.row, 1, state.rows);
  state.cursor.column = std::clamp(start.column, 1, state.columns);
  // A start on the bottom row moves up one row and owes a scroll, which waits for the first
  // output: with 25 rows, row 25 becomes row 24.
  if (state.cursor.row == state.rows && state.rows > 1) {
    state.cursor.row = state.rows - 1;
    state.scrollPending = true;
  }
  return state;
}

void TextArea::start() {
  if (started_) return;
  started_ = true;
  const State state = startState();
  rows_ = state.rows;
  columns_ = state.columns;
  cursor_ = state.cursor;
  scrollPending_ = state.scrollPending;
}

void TextArea::reset() {
  // Marking the area started keeps a later start() from replacing this position with the display's
  // start cursor.
  started_ = true;
  rows_ = std::max(display_.cellRows(), 1);
  columns_ = std::max(display_.cellColumns(), 1);
  cursor_ = {1, 1};
  scrollPending_ = false;
  cursorShown_ = false;
}

void TextArea::setCursor(CellPosition position) {
  start();
  cursor_ = position;
}

void TextArea::beginOutput() {
  start();
  if (!scrollPending_) return;
  scrollPending_ = false;
  scrollUp();
}

void TextArea::write(std::span<const std::uint8_t> codes) {
  beginOutput();
  while (!codes.empty()) {
    // The wrap waits until another code follows, so text that just fills a row does not scroll. At
    // column 78 of 80, five codes put three here, leave the column at 81, and the other two start
    // the next line.
    if (pendingWrap()) lineEnd();
    const auto room = static_cast<std::size_t>(columns_ - cursor_.column + 1);
    const auto run = codes.first(std::min(room, codes.size()));
    if (run.size() == 1) {
      display_.putGlyph(cursor_.row, cursor_.column, run[0]);
    } else {
      display_.putGlyphs(cursor_.row, cursor_.column, run);
    }
    cursor_.column += static_cast<int>(run.size());
    codes = codes.subspan(run.size());
  }
}

void TextArea::lineEnd() {
  beginOutput();
  cursor_.column = 1;
  // A cursor on or past the bottom row is first brought to lastTextRow(); there the text scrolls
  // up and the row number stays.
  if (cursor_.row >= rows_) cursor_.row = lastTextRow();
  if (cursor_.row >= lastTextRow()) {
    scrollUp();
  } else {
    ++cursor_.row;
  }
}

void TextArea::scrollUp() {
  start();
  display_.scrollTextArea(1, lastTextRow());
}

void TextArea::showCursor(CellPosition position, CursorShape shape) {
  hideCursor();
  display_.showCursor(position.row, position.column, shape);
  cursorShown_ = true;
}

void TextArea::hideCursor() {
  if (!cursorShown_) return;
  cursorShown_ = false;
  display_.hideCursor();
}

}  // namespace gridlevs
