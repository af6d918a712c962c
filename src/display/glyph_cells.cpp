/*
 * Turns cell positions into pixel blocks of a raster and writes colour values straight into its
 * bytes. Painting and filling replace every pixel of the cells, while inverting and overlaying
 * touch only the pixels set in a shape. Nothing is checked against the raster's bounds, so callers
 * must pass cells that lie inside it.
 */
#include "display/glyph_cells.h"

#include <algorithm>
#include <cstddef>

namespace gridlevs {

void paintGlyph(Raster& raster, int row, int column, std::uint8_t code, std::uint8_t ink,
                std::uint8_t paper) {
  const Glyph& glyph = kGlyphs8x16[code];
  const int left = cellLeft(column);
  const int top = cellTop(row);
  for (int y = 0; y < kGlyphHeight; ++y) {
    std::uint8_t* pixel = &raster.at(left, top + y);
    for (int x = 0; x < kGlyphWidth; ++x) {
      // Bit 7 is the leftmost pixel, so a glyph byte of 0xC0 inks x = 0 and 1 and papers the other
      // six.
      pixel[x] = (glyph[y] & (0x80 >> x)) != 0 ? ink : paper;
    }
  }
}

void fillCells(Raster& raster, int row, int firstColumn, int endColumn, std::uint8_t colour) {
  for (int y = cellTop(row); y < cellTop(row + 1); ++y) {
    std::uint8_t* start = &raster.at(cellLeft(firstColumn), y);
    std::fill(start, start + kGlyphWidth * (endColumn - firstColumn), colour);
  }
}

void scrollCellRows(Raster& raster, int top, int bottom, std::uint8_t colour) {
  const std::size_t rowBytes = Raster::kWidth * kGlyphHeight;
  std::uint8_t* first = &raster.at(0, cellTop(top));
  std::uint8_t* last = &raster.at(0, cellTop(bottom));
  // Source and target overlap; a forward copy is right because the target starts lower. With top 1
  // and bottom 3, rows 2 and 3 land on 1 and 2, then row 3 is filled. When top equals bottom
  // nothing is copied and the row is only filled.
  std::copy(first + rowBytes, last + rowBytes, first);
  std::fill(last, last + rowBytes, colour);
}

void invertCell(Raster& raster, int row, int column, const Glyph& shape, std::uint8_t colour) {
  const int left = cellLeft(column);
  const int top = cellTop(row);
  for (int y = 0; y < kGlyphHeight; ++y) {
    std::uint8_t* pixel = &raster.at(left, top + y);
    for (int x = 0; x < kGlyphWidth; ++x) {
      if ((shape[y] & (0x80 >> x)) != 0) pixel[x] ^= colour;
    }
  }
}

void overlayCell(Raster& raster, int row, int column, const Glyph& shape, std::uint8_t colour) {
  const int left = cellLeft(column);
  const int top = cellTop(row);
  for (int y = 0; y < kGlyphHeight; ++y) {
    std::uint8_t* pixel = &raster.at(left, top + y);
    for (int x = 0; x < kGlyphWidth; ++x) {
      if ((shape[y] & (0x80 >> x)) != 0) pixel[x] = colour;
    }
  }
}

}  // namespace gridlevs
