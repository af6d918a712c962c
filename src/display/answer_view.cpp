// The answer's cells on the screen: positions by row segment, rewrites, blanks and the cursor.
#include "display/answer_view.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "base/text.h"

namespace gridlevs {

// A pending wrap is carried out before the cursor is read, so that the answer's start is the cell
// where its first character really goes. The row for the second segment is held at the screen's
// last row when the answer starts there.
AnswerView::AnswerView(TextArea& area) : area_(area) {
  if (area_.pendingWrap()) area_.lineEnd();
  firstRow_ = area_.cursor().row;
  firstColumn_ = area_.cursor().column;
  nextRow_ = firstRow_ < area_.rows() ? firstRow_ + 1 : area_.rows();
}

void AnswerView::redraw(std::string_view answer, std::size_t from) {
  CellDisplay& display = area_.display();
  const auto width = static_cast<std::size_t>(area_.columns());
  for (std::size_t i = from; i < answer.size();) {
    const Place place = placeOf(i);
    // Each run stops at the row's end: at width 80, 30 characters starting in column 71 are
    // written as 10 and then 20.
    const std::size_t count = std::min(answer.size() - i, width - place.column + 1);
    const int row = visibleRow(place.segment);
    if (row >= 1) {
      const auto run = bytesOf(answer.substr(i, count));
      if (count == 1) {
        display.putGlyph(row, place.column, run[0]);
      } else {
        display.putGlyphs(row, place.column, run);
      }
    }
    i += count;
  }
  // Blanks what a longer earlier answer left behind: going from 12 characters to 9 clears indexes
  // 9 to 11. It uses rowOf, since clearing must not scroll.
  for (std::size_t i = std::max(from, answer.size()); i < shownLength_;) {
    const Place place = placeOf(i);
    const std::size_t count = std::min(shownLength_ - i, width - place.column + 1);
    const int row = rowOf(place.segment);
    if (row >= 1) display.blankCells(row, place.column, static_cast<int>(count));
    i += count;
  }
  shownLength_ = answer.size();
}

void AnswerView::placeCursor(std::string_view answer, std::size_t index) {
  const Place place = placeOf(index);
  const int row = visibleRow(place.segment);
  if (place.column == 1 && row >= 1) {
    const char under = index < answer.size() ? answer[index] : ' ';
    area_.display().putGlyph(row, 1, static_cast<std::uint8_t>(under));
  }
  area_.setCursor({std::max(row, 1), place.column});
}

// Segments count from 0 and columns from 1. At width 80 with the answer starting in column 71,
// index 10 has offset 80, which is segment 1, column 1.
AnswerView::Place AnswerView::placeOf(std::size_t index) const {
  const auto width = static_cast<std::size_t>(area_.columns());
  const std::size_t offset = static_cast<std::size_t>(firstColumn_ - 1) + index;
  return {static_cast<int>(offset / width), static_cast<int>(offset % width) + 1};
}

// The result can fall below 1 once a row has scrolled off the top, so callers test it before
// drawing.
int AnswerView::rowOf(int segment) const {
  return segment == 0 ? firstRow_ : nextRow_ + segment - 1;
}

// Scrolls until the segment's row lies in the text area, moving the stored rows up with the text.
// A row looked up before this call may therefore be out of date afterwards.
int AnswerView::visibleRow(int segment) {
  if (segment == 0) return firstRow_;
  while (rowOf(segment) > area_.lastTextRow()) {
    area_.scrollUp();
    --nextRow_;
    // The key row stays where it is when the text area scrolls.
    if (firstRow_ <= area_.lastTextRow()) --firstRow_;
  }
  return rowOf(segment);
}

}  // namespace gridlevs
