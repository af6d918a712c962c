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

std::uint64_t strokeHash(const Stroke& s) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (int part : {s.a.x, s.a.y, s.b.x, s.b.y, int{s.colour}, s.shift, s.clipTop, s.clipBottom}) {
    h = (h ^ static_cast<std::uint32_t>(part)) * 0xFF51AFD7ED558CCDull;
  }
  return h ^ (h >> 29);
}

// A slot holds the high half of its stroke's hash, which also chooses the slot, and the item
// number + 1 in the low half; 0 is empty.
constexpr std::uint64_t kItemBits = 0xFFFF'FFFFull;

std::size_t firstSlot(std::uint64_t entry, std::size_t mask) {
  return static_cast<std::size_t>(entry >> 32) & mask;
}

}  // namespace

std::size_t DrawingRecord::StrokeIndex::slotOf(const Stroke& stroke, std::uint64_t hash,
                                               const std::vector<DrawnItem>& items) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = hash & ~kItemBits;
  for (std::size_t slot = firstSlot(hash, mask);; slot = (slot + 1) & mask) {
    const std::uint64_t entry = slots_[slot];
    if (entry == 0) return slot;
    if ((entry & ~kItemBits) == tag && items[(entry & kItemBits) - 1].stroke == stroke) {
      return slot;
    }
  }
}

void DrawingRecord::StrokeIndex::grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(1024, old.size() * 2), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint64_t entry : old) {
    if (entry == 0) continue;
    std::size_t slot = firstSlot(entry, mask);
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = entry;
  }
}

std::optional<std::size_t> DrawingRecord::StrokeIndex::replace(
    const Stroke& stroke, std::size_t item, const std::vector<DrawnItem>& items) {
  if ((used_ + 1) * 2 > slots_.size()) grow();
  const std::uint64_t hash = strokeHash(stroke);
  std::uint64_t& entry = slots_[slotOf(stroke, hash, items)];
  std::optional<std::size_t> previous;
  if (entry != 0) {
    previous = (entry & kItemBits) - 1;
  } else {
    ++used_;
  }
  entry = (hash & ~kItemBits) | (static_cast<std::uint64_t>(item) + 1);
  return previous;
}

void DrawingRecord::StrokeIndex::clear() {
  std::fill(slots_.begin(), slots_.end(), 0);
  used_ = 0;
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
  if (const auto previous = strokeAt_.replace(stroke, items_.size(), items_)) {
    items_[*previous].covered = true;
    ++coveredCount_;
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
      strokeAt_.replace(item.stroke, i, items_);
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
