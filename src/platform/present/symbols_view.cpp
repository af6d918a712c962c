#include "platform/present/symbols_view.h"

#include <algorithm>

#include "display/font.h"
#include "platform/present/symbols_cell.h"

namespace gridlevs {

namespace {

constexpr int kCellWidth = kGlyphWidth;
constexpr int kCellHeight = kGlyphHeight;
constexpr int kTextRows = Raster::kHeight / kCellHeight;   // 30
constexpr int kTextColumns = Raster::kWidth / kCellWidth;  // 80
constexpr std::uint8_t kTextColour = 15;

// Braille dot (bit) for the dot in column dx (0..1) and row dy (0..3) of a cell.
constexpr std::uint8_t kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// Inverts the cursor's pixels again, as hideCursor would: the cell as it is under the cursor.
void takeOutCursor(Raster& raster, const InputCursor& cursor) {
  const int left = (cursor.column - 1) * kCellWidth;
  const int top = (cursor.row - 1) * kCellHeight;
  const Glyph& lowerHalf = kGlyphs8x16[220];
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const bool inverted = cursor.shape == CursorShape::kOverwrite ||
                            (lowerHalf[static_cast<std::size_t>(y)] & (0x80u >> x)) != 0;
      if (inverted) raster.at(left + x, top + y) ^= 15;
    }
  }
}

void clearCell(Raster& raster, int row, int column) {
  for (int y = 0; y < kCellHeight; ++y) {
    std::uint8_t* pixels = &raster.at(column * kCellWidth, row * kCellHeight + y);
    std::fill(pixels, pixels + kCellWidth, 0);
  }
}

}  // namespace

SymbolsLayout layoutSymbols(int columns, int rows, PixelSize cell) {
  SymbolsLayout layout;
  layout.terminalColumns = std::max(columns, 0);
  layout.terminalRows = std::max(rows, 0);
  if (columns < kSymbolsMinColumns || rows < kSymbolsMinRows) {
    layout.tooSmall = true;
    return layout;
  }
  const long width = cell.known() ? cell.width : 1;
  const long height = cell.known() ? cell.height : 2;
  // columns * width : rows * height = 4 : 3; the limiting side sets the other, rounded.
  layout.rows = static_cast<int>(std::min<long>(rows, columns * 3 * width / (4 * height)));
  layout.columns = static_cast<int>(
      std::min<long>(columns, (layout.rows * 8 * height + 3 * width) / (6 * width)));
  layout.rows = std::max(layout.rows, 1);
  layout.columns = std::max(layout.columns, 1);
  layout.left = (columns - layout.columns) / 2;
  layout.top = (rows - layout.rows) / 2;
  return layout;
}

void SymbolsComposer::compose(const Raster& raster, const InputCursor& cursor,
                              const SymbolsLayout& layout, ViewFrame& frame) {
  frame.layout = layout;
  frame.cells.assign(static_cast<std::size_t>(layout.terminalColumns) *
                         static_cast<std::size_t>(layout.terminalRows),
                     ViewCell{});
  frame.cursor.reset();
  frame.cursorShape = cursor.shape;
  if (layout.tooSmall) {
    const std::size_t length =
        std::min(kSymbolsTooSmall.size(), static_cast<std::size_t>(layout.terminalColumns));
    if (layout.terminalRows == 0) return;
    for (std::size_t i = 0; i < length; ++i) {
      frame.cells[i] = {static_cast<std::uint8_t>(kSymbolsTooSmall[i]), kTextColour, 0};
    }
    return;
  }
  picture_ = raster;
  cursorCell_.reset();
  if (cursor.shown && cursor.row >= 1 && cursor.row <= kTextRows && cursor.column >= 1 &&
      cursor.column <= kTextColumns) {
    takeOutCursor(picture_, cursor);
    cursorCell_ = CellPosition{cursor.row - 1, cursor.column - 1};
  }
  findText();

  // The picture without its text, one pixel per Braille dot.
  scalePicture(picture_, 2 * layout.columns, 4 * layout.rows, dots_);
  const bool exact = layout.columns == kTextColumns && layout.rows == kTextRows;
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) {
      ViewCell& cell = frame.cells[static_cast<std::size_t>(layout.top + row) *
                                       static_cast<std::size_t>(layout.terminalColumns) +
                                   static_cast<std::size_t>(layout.left + column)];
      if (exact) {
        // One terminal cell per glyph cell: a line that is exactly a glyph shows as it.
        const SymbolCell symbol = classifyCell(picture_, row, column);
        if (symbol.kind == SymbolKind::kGlyph) {
          cell = {symbol.glyph, symbol.foreground, symbol.background};
          continue;
        }
      }
      std::uint8_t colour = 0;
      std::uint8_t dots = 0;
      for (int dy = 0; dy < 4; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const std::uint8_t pixel = dots_.at(2 * column + dx, 4 * row + dy);
          if (pixel == 0) continue;
          dots = static_cast<std::uint8_t>(dots | kDotBits[dy][dx]);
          colour = weightier(colour, pixel);
        }
      }
      if (dots != 0) cell = {static_cast<std::uint16_t>(ViewCell::kBraille + dots), colour, 0};
    }
  }
  placeText(frame);
}

void SymbolsComposer::findText() {
  text_.assign(static_cast<std::size_t>(kTextRows * kTextColumns), kNotText);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const int code = textInCell(picture_, row, column);
      text_[static_cast<std::size_t>(row * kTextColumns + column)] =
          static_cast<std::int16_t>(code);
      if (code >= 0) clearCell(picture_, row, column);
    }
  }
}

void SymbolsComposer::placeText(ViewFrame& frame) const {
  const SymbolsLayout& layout = frame.layout;
  std::vector<int> cells;      // console columns that hold text (or the cursor) in a row
  std::vector<int> positions;  // their terminal columns
  int lastRow = -1;
  for (int row = 0; row < kTextRows; ++row) {
    cells.clear();
    const bool cursorRow = cursorCell_ && cursorCell_->row == row;
    for (int column = 0; column < kTextColumns; ++column) {
      const bool isCursor = cursorRow && cursorCell_->column == column;
      if (isCursor || text_[static_cast<std::size_t>(row * kTextColumns + column)] >= 0) {
        cells.push_back(column);
      }
    }
    if (cells.empty()) continue;

    // The terminal row that holds the text row's top, below the last text row shown. (Text over
    // a line just below it, such as the frame under the prompt, would hide the line.)
    int terminalRow = layout.top + row * kCellHeight * layout.rows / Raster::kHeight;
    if (terminalRow <= lastRow && lastRow + 1 < layout.terminalRows) terminalRow = lastRow + 1;
    terminalRow = std::min(terminalRow, layout.terminalRows - 1);
    lastRow = terminalRow;

    // Each piece of text where its first cell is on the picture; within a piece (cells at most
    // one blank apart) the characters stay next to each other, and pieces never overlap.
    positions.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int mapped = layout.left + cells[i] * kCellWidth * layout.columns / Raster::kWidth;
      if (i == 0) {
        positions.push_back(mapped);
        continue;
      }
      const int gap = cells[i] - cells[i - 1];
      const int next = positions.back() + gap;
      positions.push_back(gap <= 2 ? next : std::max(mapped, positions.back() + 2));
    }
    // Text that would run off the right edge moves left, as far as the edge allows.
    const int overflow = positions.back() - (layout.terminalColumns - 1);
    if (overflow > 0) {
      const int shift = std::min(overflow, positions.front());
      for (int& position : positions) position -= shift;
    }

    ViewCell* line = &frame.cells[static_cast<std::size_t>(terminalRow) *
                                  static_cast<std::size_t>(layout.terminalColumns)];
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int position = positions[i];
      if (position < 0 || position >= layout.terminalColumns) continue;
      if (i > 0 && cells[i] - cells[i - 1] <= 2) {
        for (int between = positions[i - 1] + 1; between < position; ++between) {
          line[between] = {' ', 0, 0};
        }
      }
      const int code = text_[static_cast<std::size_t>(row * kTextColumns + cells[i])];
      line[position] = {static_cast<std::uint16_t>(code >= 0 ? code : ' '), kTextColour, 0};
      if (cursorRow && cursorCell_->column == cells[i]) {
        frame.cursor = CellPosition{terminalRow, position};
      }
    }
  }
}

}  // namespace gridlevs
