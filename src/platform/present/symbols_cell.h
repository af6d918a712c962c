// How one 8 x 16 cell of the plot-mode picture is shown as one terminal character: a coloured
// blank, the font's glyph it is exactly, or a Braille pattern of its 4 x 4 blocks.
#pragma once

#include <cstdint>

#include "display/font.h"
#include "display/raster.h"

namespace gridlevs {

enum class SymbolKind : std::uint8_t { kBlank, kGlyph, kBraille };

struct SymbolCell {
  SymbolKind kind = SymbolKind::kBlank;
  std::uint8_t foreground = 0;  // colour of the glyph's pixels or the dots
  std::uint8_t background = 0;  // colour of the rest (the whole cell for a blank)
  std::uint8_t glyph = 0;       // code page 437 byte, for kGlyph
  std::uint8_t dots = 0;        // Braille dots 1..8 as bits 0..7, for kBraille

  friend bool operator==(const SymbolCell&, const SymbolCell&) = default;
};

inline constexpr int kSymbolColumns = Raster::kWidth / 8;  // 80
inline constexpr int kSymbolRows = Raster::kHeight / 16;   // 30

// The cell at 0-based `row` (0..29) and `column` (0..79).
SymbolCell classifyCell(const Raster& raster, int row, int column);

// The code page 437 byte whose glyph is exactly `bitmap` (printable ASCII first where glyphs
// repeat), or -1.
int glyphCode(const Glyph& bitmap);

// What the console wrote into cell (row 0..29, column 0..79): the code of the glyph it shows in
// the text colour (15) on the background (0), kEmptyCell where the cell is all background,
// kNotText where it holds anything else (lines, other colours, a glyph drawn over).
inline constexpr int kEmptyCell = -2;
inline constexpr int kNotText = -1;
int textInCell(const Raster& raster, int row, int column);

// U+2800 + dots.
constexpr char32_t brailleCharacter(std::uint8_t dots) {
  return U'\u2800' + dots;
}

}  // namespace gridlevs
