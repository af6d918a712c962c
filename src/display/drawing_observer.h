// What plot mode draws, told as it is drawn, for a host that keeps more of the picture than its
// pixels: the lines themselves, or the map apart from the console's text.
#pragma once

#include <cstdint>
#include <span>

#include "display/pixel_line.h"
#include "display/presenter.h"

namespace gridlevs {

class PixelMask;

class DrawingObserver {
 public:
  virtual ~DrawingObserver() = default;

  // Whether every line is wanted as a line: the display then takes no pixel masks, and what
  // would have been drawn into one comes call by call.
  virtual bool wantsLines() const = 0;

  // Plot mode was entered: the picture is blank.
  virtual void cleared() = 0;
  // A pixel set, inside the clip rectangle, in its drawn colour (0..15).
  virtual void pixel(int x, int y, std::uint8_t colour) = 0;
  // A line as drawn: its ends after clipping, both included.
  virtual void line(const LineEnds& ends, std::uint8_t colour) = 0;
  // Every pixel of the mask set (only while wantsLines is false).
  virtual void mask(const PixelMask& mask, std::uint8_t colour) = 0;

  // The cell operations are told just before the cells change, while the picture still shows
  // what was under them.
  // Cells column .. column + codes.size() - 1 of the row (all on the screen) painted with
  // glyphs in the text colour on the blank colour.
  virtual void glyphs(int row, int column, std::span<const std::uint8_t> codes) = 0;
  // Cells firstColumn .. endColumn - 1 of the row painted in the blank colour.
  virtual void blanked(int row, int firstColumn, int endColumn) = 0;
  // Cell rows top + 1 .. bottom moved up one row, pictures included; row bottom blanked.
  virtual void scrolled(int top, int bottom) = 0;
  // The input cursor as it is now shown (or not).
  virtual void cursorShown(const InputCursor& cursor) = 0;
};

}  // namespace gridlevs
