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

// A stroke on the screen, unmoved by scrolling, is its own key: its ends and colour packed
// into bits 1 up, bit 0 set. Any other stroke's key is its hash with bit 0 clear, and a slot
// with that key is its only if the item it names holds the same stroke.
std::uint64_t strokeKey(const Stroke& s) {
  const auto on = [](int v) { return v >= 0 && v < 1024; };
  if (s.shift == 0 && s.clipTop == 0 && s.clipBottom == Raster::kHeight && on(s.a.x) && on(s.a.y) &&
      on(s.b.x) && on(s.b.y)) {
    return 1 | std::uint64_t{s.colour} << 1 | static_cast<std::uint64_t>(s.a.x) << 5 |
           static_cast<std::uint64_t>(s.a.y) << 15 | static_cast<std::uint64_t>(s.b.x) << 25 |
           static_cast<std::uint64_t>(s.b.y) << 35;
  }
  return strokeHash(s) & ~std::uint64_t{1};
}

std::size_t firstSlot(std::uint64_t key, std::size_t mask) {
  return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

DrawingRecord::StrokeIndex::Slot* DrawingRecord::StrokeIndex::slotOf(
    const Stroke& stroke, std::uint64_t key, const std::vector<DrawnItem>& items) {
  const std::size_t mask = slots_.size() - 1;
  const bool packed = (key & 1) != 0;
  for (std::size_t at = firstSlot(key, mask);; at = (at + 1) & mask) {
    Slot& slot = slots_[at];
    if (slot.item == 0) return &slot;
    if (slot.key == key && (packed || items[slot.item - 1].stroke == stroke)) return &slot;
  }
}

void DrawingRecord::StrokeIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(1024, old.size() * 2), Slot{});
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.item == 0) continue;
    std::size_t at = firstSlot(slot.key, mask);
    while (slots_[at].item != 0) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

DrawingRecord::StrokeIndex::Found DrawingRecord::StrokeIndex::find(
    const Stroke& stroke, const std::vector<DrawnItem>& items) {
  if ((used_ + 1) * 4 > slots_.size() * 3) grow();
  const std::uint64_t key = strokeKey(stroke);
  Slot* slot = slotOf(stroke, key, items);
  Found found{slot, key, std::nullopt};
  if (slot->item != 0) found.item = slot->item - 1;
  return found;
}

void DrawingRecord::StrokeIndex::put(const Found& found, std::size_t item) {
  if (found.slot->item == 0) ++used_;
  *found.slot = {found.key, static_cast<std::uint64_t>(item) + 1};
}

void DrawingRecord::StrokeIndex::clear() {
  std::fill(slots_.begin(), slots_.end(), Slot{});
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
  sameColourFrom_ = 0;
  sameColour_ = -1;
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
  if (stroke.colour != sameColour_) {
    sameColourFrom_ = items_.size();
    sameColour_ = stroke.colour;
  }
  const StrokeIndex::Found found = strokeAt_.find(stroke, items_);
  // Drawn already since anything but strokes of its colour: moving it last would change no
  // pixel, as every item after it paints that colour (a contour drawn again at a later level
  // of the same map).
  if (found.item && *found.item >= sameColourFrom_) return;
  strokeAt_.put(found, items_.size());
  if (found.item) {
    items_[*found.item].covered = true;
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
  sameColourFrom_ = items_.size();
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
      strokeAt_.put(strokeAt_.find(item.stroke, items_), i);
    } else {
      cellAt_[cellSlot(item.cell.row, item.cell.column)] = static_cast<std::ptrdiff_t>(i);
    }
  }
  // Every item left is drawn, so the strokes of the last colour at the end are one run.
  sameColourFrom_ = items_.size();
  while (sameColourFrom_ > 0 && items_[sameColourFrom_ - 1].isStroke &&
         items_[sameColourFrom_ - 1].stroke.colour == sameColour_) {
    --sameColourFrom_;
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
