// Where the answer being typed stands on the screen: it starts where the prompt left the
// cursor, wraps at the right edge, and scrolls the text area as it grows.
#pragma once

#include <cstddef>
#include <string_view>

#include "display/text_area.h"

namespace gridlevs {

class AnswerView {
 public:
  // The answer starts at the area's cursor; from the pending-wrap state it starts at column 1
  // of the next row.
  explicit AnswerView(TextArea& area);

  // Rewrites the answer from position `from` to its end and blanks the cells it no longer
  // covers.
  void redraw(std::string_view answer, std::size_t from);
  // Puts the area's cursor on position `index` of the answer. A place in column 1 is one the
  // cursor reaches by wrapping: the character under it (a blank at the end) is written there,
  // after scrolling the text area if that row is below it.
  void placeCursor(std::string_view answer, std::size_t index);

 private:
  struct Place {
    int segment;  // 0 for the row the answer starts on, 1 for the next, ...
    int column;
  };

  Place placeOf(std::size_t index) const;
  int rowOf(int segment) const;
  // The segment's row, after scrolling the text area until that row lies in it.
  int visibleRow(int segment);

  TextArea& area_;
  int firstRow_ = 1;     // the row of segment 0
  int firstColumn_ = 1;  // the column of position 0
  // The row of segment 1. From the key row the answer goes on at the last text row, so this is
  // not always firstRow_ + 1.
  int nextRow_ = 2;
  std::size_t shownLength_ = 0;
};

}  // namespace gridlevs
