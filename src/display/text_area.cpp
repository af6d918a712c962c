#include "display/text_area.h"

#include <algorithm>

namespace gridlevs {

TextArea::TextArea(CellDisplay& display) : display_(display) {
  reset();
  const CellPosition start = display_.startCursor();
  cursor_.row = std::clamp(start.row, 1, rows_);
  cursor_.column = std::clamp(start.column, 1, columns_);
  if (cursor_.row == rows_ && rows_ > 1) {
    cursor_.row = rows_ - 1;
    scrollPending_ = true;
  }
}

void TextArea::reset() {
  rows_ = std::max(display_.cellRows(), 1);
  columns_ = std::max(display_.cellColumns(), 1);
  cursor_ = {1, 1};
  scrollPending_ = false;
  cursorShown_ = false;
}

void TextArea::beginOutput() {
  if (!scrollPending_) return;
  scrollPending_ = false;
  scrollUp();
}

void TextArea::write(std::span<const std::uint8_t> codes) {
  beginOutput();
  while (!codes.empty()) {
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
  if (cursor_.row >= rows_) cursor_.row = lastTextRow();
  if (cursor_.row >= lastTextRow()) {
    scrollUp();
  } else {
    ++cursor_.row;
  }
}

void TextArea::scrollUp() {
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
