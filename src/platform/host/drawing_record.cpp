// The record of what plot mode draws. A stroke drawn again exactly as before, or a cell painted
// again, covers its earlier item wholly (the same pixels, opaque), so the earlier one is dropped:
// redrawing the map after More does not make the record grow.
#include "platform/host/drawing_record.h"

#include <algorithm>
#include <functional>

#include "display/font.h"
#include "display/glyph_cells.h"
#include "display/pixel_mask.h"

namespace gridlevs {
namespace {

struct MapSink {
  Raster& raster;
  std::uint8_t colour;

  void pixel(int x, int y) { raster.at(x, y) = colour; }
  void row(int y, int xFirst, int xLast) {
    for (int x = xFirst; x <= xLast; ++x) raster.at(x, y) = colour;
  }
  void column(int x, int yFirst, int yLast) {
    for (int y = yFirst; y <= yLast; ++y) raster.at(x, y) = colour;
  }
};

}  // namespace

std::size_t DrawingRecord::StrokeHash::operator()(const Stroke& s) const {
  std::size_t h = static_cast<std::size_t>(s.a.x) * 0x9E3779B1u;
  for (int part : {s.a.y, s.b.x, s.b.y, int{s.colour}, s.shift, s.clipTop, s.clipBottom}) {
    h = (h ^ static_cast<std::size_t>(part)) * 0x100000001B3ull;
  }
  return h;
}

DrawingRecord::DrawingRecord(Keep keep) : keep_(keep) {
  cellAt_.fill(-1);
}

std::optional<std::uint8_t> DrawingRecord::cellCode(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return std::nullopt;
  const std::ptrdiff_t at = cellAt_[cellSlot(row, column)];
  if (at < 0) return std::nullopt;
  return items_[static_cast<std::size_t>(at)].cell.code;
}

void DrawingRecord::cleared() {
  items_.clear();
  coveredCount_ = 0;
  overflowed_ = false;
  strokeAt_.clear();
  cellAt_.fill(-1);
  map_->pixels.fill(0);
  cursor_ = {};
}

void DrawingRecord::pixel(int x, int y, std::uint8_t colour) {
  if (keep_.mapPicture) map_->at(x, y) = colour;
  if (keep_.strokes) addStroke({{x, y}, {x, y}, colour});
}

void DrawingRecord::line(const LineEnds& ends, std::uint8_t colour) {
  if (keep_.mapPicture) {
    MapSink sink{*map_, colour};
    rasteriseLine(ends, sink);
  }
  if (keep_.strokes) addStroke({ends.a, ends.b, colour});
}

void DrawingRecord::mask(const PixelMask& mask, std::uint8_t colour) {
  if (!keep_.mapPicture) return;
  const RowSpan rows = mask.rows();
  for (int y = rows.first; y < rows.last; ++y) {
    mask.forEachInRow(y, [&](int x) { map_->at(x, y) = colour; });
  }
}

void DrawingRecord::glyphs(int row, int column, std::span<const std::uint8_t> codes) {
  if (!keep_.cells) return;
  for (std::uint8_t code : codes) addCell({row, column++, code});
}

void DrawingRecord::blanked(int row, int firstColumn, int endColumn) {
  if (!keep_.cells) return;
  for (int column = firstColumn; column < endColumn; ++column) addCell({row, column, ' '});
}

void DrawingRecord::addStroke(const Stroke& stroke) {
  if (overflowed_) return;
  const auto [place, fresh] = strokeAt_.try_emplace(stroke, items_.size());
  if (!fresh) {
    items_[place->second].covered = true;
    ++coveredCount_;
    place->second = items_.size();
  }
  items_.push_back({true, false, stroke, {}});
  if (coveredCount_ > items_.size() / 2 && coveredCount_ > 1024) compact();
  if (items_.size() - coveredCount_ > kMostItems) overflowed_ = true;
}

void DrawingRecord::addCell(const CellPaint& cell) {
  if (overflowed_) return;
  std::ptrdiff_t& at = cellAt_[cellSlot(cell.row, cell.column)];
  if (at >= 0) {
    items_[static_cast<std::size_t>(at)].covered = true;
    ++coveredCount_;
  }
  at = static_cast<std::ptrdiff_t>(items_.size());
  items_.push_back({false, false, {}, cell});
  if (coveredCount_ > items_.size() / 2 && coveredCount_ > 1024) compact();
}

void DrawingRecord::compact() {
  std::erase_if(items_, [](const DrawnItem& item) { return item.covered; });
  coveredCount_ = 0;
  strokeAt_.clear();
  cellAt_.fill(-1);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const DrawnItem& item = items_[i];
    if (item.isStroke) {
      strokeAt_[item.stroke] = i;
    } else {
      cellAt_[cellSlot(item.cell.row, item.cell.column)] = static_cast<std::ptrdiff_t>(i);
    }
  }
}

void DrawingRecord::scrolled(int top, int bottom) {
  // The map alone is the map as drawn: scrolling is the console's, and it keeps the map still.
  if (!keep_.cells) return;
  const int lost = cellTop(top);       // the row that is overwritten
  const int moved = cellTop(top + 1);  // the rows that move up, moved .. end - 1
  const int end = cellTop(bottom + 1);
  std::vector<DrawnItem> next;
  next.reserve(items_.size());
  for (const DrawnItem& item : items_) {
    if (item.covered) continue;
    if (!item.isStroke) {
      DrawnItem cell = item;
      if (cell.cell.row == top) continue;
      if (cell.cell.row > top && cell.cell.row <= bottom) --cell.cell.row;
      next.push_back(cell);
      continue;
    }
    const Stroke& s = item.stroke;
    // Above the band and below it: stays.
    const auto keepPart = [&](int from, int to, int shift) {
      Stroke part = s;
      part.clipTop = std::max(s.clipTop, from) - shift;
      part.clipBottom = std::min(s.clipBottom, to) - shift;
      part.shift += shift;
      if (part.clipTop < part.clipBottom) next.push_back({true, false, part, {}});
    };
    keepPart(0, lost, 0);
    keepPart(moved, end, kGlyphHeight);
    keepPart(end, Raster::kHeight, 0);
  }
  items_ = std::move(next);
  compact();
  // The freed row, blank.
  for (int column = 1; column <= kColumns; ++column) addCell({bottom, column, ' '});
}

}  // namespace gridlevs
