/*
 * Keeps a code for each cell beside a picture of the text and changes both together. Drawing only
 * marks the picture as changed; flush clears the mark and hands the picture to the show callback,
 * so many operations cost one showing. The cursor exists in the picture alone and is erased by
 * painting its cell again from the stored code.
 */
#include "platform/web/web_text_screen.h"

#include <algorithm>

#include "display/font.h"
#include "display/glyph_cells.h"

namespace gridlevs {
namespace {

constexpr Glyph kBottomLine{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
constexpr Glyph kLowerHalf{0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace

WebTextScreen::WebTextScreen() {
  codes_.fill(' ');
}

void WebTextScreen::flush() {
  if (!changed_) return;
  changed_ = false;
  if (show_) show_(picture_);
}

void WebTextScreen::setCell(int row, int column, std::uint8_t code) {
  if (!validCell(row, column)) return;
  codes_[index(row, column)] = code;
  paintGlyph(picture_, row, column, code, kInk, kPaper);
  changed_ = true;
}

void WebTextScreen::putGlyph(int row, int column, std::uint8_t code) {
  setCell(row, column, code);
}

void WebTextScreen::putGlyphs(int row, int column, std::span<const std::uint8_t> codes) {
  for (std::uint8_t code : codes) setCell(row, column++, code);
}

void WebTextScreen::scrollTextArea(int top, int bottom) {
  if (top < 1 || bottom > kRows || top > bottom) return;
  // For rows 1 to 25 the source runs from 80 to 2000, the end of the array; the overlap does no
  // harm because the target starts before the source.
  std::copy(codes_.begin() + index(top + 1, 1), codes_.begin() + index(bottom + 1, 1),
            codes_.begin() + index(top, 1));
  std::fill_n(codes_.begin() + index(bottom, 1), kColumns, ' ');
  scrollCellRows(picture_, top, bottom, kPaper);
  changed_ = true;
}

void WebTextScreen::blankCells(int row, int column, int count) {
  // Clips to the grid: column -1 with count 5 gives first 1 and end 4, so cells 1 to 3 are
  // blanked.
  const int first = std::max(column, 1);
  const int end = std::min(column + count, kColumns + 1);
  if (row < 1 || row > kRows || first >= end) return;
  std::fill(codes_.begin() + index(row, first), codes_.begin() + index(row, end), ' ');
  fillCells(picture_, row, first, end, kPaper);
  changed_ = true;
}

void WebTextScreen::showCursor(int row, int column, CursorShape shape) {
  // Erasing comes first, so a position outside the grid leaves no cursor shown.
  hideCursor();
  if (!validCell(row, column)) return;
  overlayCell(picture_, row, column, shape == CursorShape::kInsert ? kLowerHalf : kBottomLine,
              kInk);
  cursorShown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
  changed_ = true;
}

void WebTextScreen::hideCursor() {
  if (!cursorShown_) return;
  cursorShown_ = false;
  paintGlyph(picture_, cursorRow_, cursorColumn_, codes_[index(cursorRow_, cursorColumn_)], kInk,
             kPaper);
  changed_ = true;
}

void WebTextScreen::soundBeep() {
  if (beep_) beep_();
}

void WebTextScreen::restore(TextRestore how) {
  if (how == TextRestore::kKeepText) return;
  cursorShown_ = false;
  codes_.fill(' ');
  picture_.pixels.fill(kPaper);
  changed_ = true;
}

}  // namespace gridlevs
