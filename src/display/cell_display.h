// The character-cell screen under the console: rows and columns counted from 1.
#pragma once

#include <cstdint>
#include <span>

namespace gridlevs {

enum class CursorShape : std::uint8_t { kOverwrite, kInsert };

struct CellPosition {
  int row = 1;
  int column = 1;

  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

class CellDisplay {
 public:
  virtual ~CellDisplay() = default;

  virtual int cellRows() const = 0;
  virtual int cellColumns() const = 0;
  // Where the screen's own cursor stood when the program started (text mode only).
  virtual CellPosition startCursor() const { return {}; }

  // Shows `code` (a code page 437 byte) in the cell, in the current text colour.
  virtual void putGlyph(int row, int column, std::uint8_t code) = 0;
  // A run of characters on one row that fits in it; the same as one putGlyph per character.
  virtual void putGlyphs(int row, int column, std::span<const std::uint8_t> codes) {
    for (std::uint8_t code : codes) putGlyph(row, column++, code);
  }
  // Rows top + 1 .. bottom move up one row; row bottom becomes blank.
  virtual void scrollTextArea(int top, int bottom) = 0;
  virtual void blankCells(int row, int column, int count) = 0;
  virtual void showCursor(int row, int column, CursorShape shape) = 0;
  virtual void hideCursor() = 0;
  virtual void soundBeep() = 0;
};

}  // namespace gridlevs
