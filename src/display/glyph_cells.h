// Character cells painted into a raster: each cell 8 pixels wide and 16 high, row r and column c
// (both from 1) at pixel column 8 (c - 1) and pixel row 16 (r - 1). Plot mode shows its text
// this way, and so does a host that draws its text screen itself.
#pragma once

#include <cstdint>

#include "display/font.h"
#include "display/raster.h"

namespace gridlevs {

// The cell shows glyph `code`: its pixels in `ink`, every other pixel of the cell in `paper`.
void paintGlyph(Raster& raster, int row, int column, std::uint8_t code, std::uint8_t ink,
                std::uint8_t paper);
// Cells firstColumn .. endColumn - 1 of the row painted entirely in `colour`.
void fillCells(Raster& raster, int row, int firstColumn, int endColumn, std::uint8_t colour);
// Cell rows top + 1 .. bottom move up one row across the whole width; row bottom is painted in
// `colour`.
void scrollCellRows(Raster& raster, int top, int bottom, std::uint8_t colour);
// The pixels of `shape` within the cell combined with `colour` by exclusive or; doing it twice
// restores the cell.
void invertCell(Raster& raster, int row, int column, const Glyph& shape, std::uint8_t colour);
// The pixels of `shape` within the cell set to `colour`; the others are left as they are.
void overlayCell(Raster& raster, int row, int column, const Glyph& shape, std::uint8_t colour);

constexpr int cellLeft(int column) {
  return kGlyphWidth * (column - 1);
}
constexpr int cellTop(int row) {
  return kGlyphHeight * (row - 1);
}

}  // namespace gridlevs
