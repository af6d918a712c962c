// The symbols view laid out for a terminal of any size: the 640 x 480 picture scaled to the
// largest part of the terminal that keeps its proportions, each terminal cell a Braille pattern
// of 2 x 4 dots (a dot set where any pixel of its block is not background) in the colour that
// matters most in it; the console's text as characters, at the place that corresponds to theirs
// on the picture; the input cursor where the user types.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "display/cell_display.h"
#include "display/presenter.h"
#include "display/raster.h"
#include "platform/shared/picture_scale.h"
#include "platform/terminal/graphics_probe.h"

namespace gridlevs {

// The smallest terminal that shows the prompt "(M)ore or (E)nd ? " and its answer.
inline constexpr int kSymbolsMinColumns = 40;
inline constexpr int kSymbolsMinRows = 12;
// What a smaller terminal shows instead, on its first row, cut at its right edge.
inline constexpr std::string_view kSymbolsTooSmall =
    "Terminal too small for the map (40 x 12 needed)";

// Where the view stands in the terminal (0-based cells) and how large it is.
struct SymbolsLayout {
  int terminalColumns = 0;
  int terminalRows = 0;
  int left = 0;
  int top = 0;
  int columns = 0;
  int rows = 0;
  bool tooSmall = false;  // below the minimum: only a notice is shown

  friend bool operator==(const SymbolsLayout&, const SymbolsLayout&) = default;
};

// The view for a terminal of `columns` x `rows` cells of `cell` pixels each (unknown: taken as
// twice as tall as wide), centred.
SymbolsLayout layoutSymbols(int columns, int rows, PixelSize cell);

// What one terminal cell shows.
struct ViewCell {
  static constexpr std::uint16_t kBraille = 0x100;  // kBraille + dots: a Braille pattern

  std::uint16_t symbol = ' ';  // a code page 437 byte, or kBraille + dots
  std::uint8_t foreground = 0;
  std::uint8_t background = 0;

  friend bool operator==(const ViewCell&, const ViewCell&) = default;
};

// The whole terminal, row by row.
struct ViewFrame {
  SymbolsLayout layout;
  std::vector<ViewCell> cells;         // terminalColumns x terminalRows
  std::optional<CellPosition> cursor;  // 0-based terminal cell of the input cursor
  CursorShape cursorShape = CursorShape::kOverwrite;

  const ViewCell& at(int column, int row) const {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(layout.terminalColumns) +
                 static_cast<std::size_t>(column)];
  }
};

// Builds the frame of `raster` for `layout`. `cursor` is the console's input cursor, drawn
// into the raster by inversion: the view shows the cell under it and puts the terminal's
// cursor there instead.
class SymbolsComposer {
 public:
  void compose(const Raster& raster, const InputCursor& cursor, const SymbolsLayout& layout,
               ViewFrame& frame);

 private:
  void findText();
  void placeText(ViewFrame& frame) const;

  Raster picture_;                  // the raster with the cursor taken out and text removed
  std::vector<std::int16_t> text_;  // per console cell: code, kNoText or kBlankCell
  ScaledPicture dots_;
  std::optional<CellPosition> cursorCell_;  // 0-based console cell
};

}  // namespace gridlevs
