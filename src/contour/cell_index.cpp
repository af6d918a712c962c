#include "contour/cell_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

#include "base/bit_cast.h"
#include "base/exact_arithmetic.h"
#include "contour/tracer_formulas.h"

namespace gridlevs {
namespace {

using namespace tracing;

// The cell's coefficients, each stored as its formula is; `overflows` where one of them would
// raise error 6 (tracing the cell works them out again and raises there). Written field by
// field into its place: a cell put together elsewhere and copied in costs a stall on every
// copy, as its small fields are read back as one wide word.
void describeCell(TracedCell& c, float z00, float z01, float z10, float z11) {
  c.b = z00;
  c.dx = 0;
  c.dy = 0;
  c.dxy = 0;
  c.lowExponent = 255;
  c.highExponent = 0;
  c.divisorsExactA = false;
  c.divisorsExactB = false;
  c.overflows = true;
  float dx;
  float dy;
  float dxy;
  if (!storeIfInRange(Difference{z01, z00}, dx) || !storeIfInRange(Difference{z10, z00}, dy) ||
      !storeIfInRange(CrossTerm{z11, z00, dx, dy}, dxy)) {
    return;
  }
  c.dx = dx;
  c.dy = dy;
  c.dxy = dxy;
  c.overflows = false;
  int low = 255;
  int high = 0;
  for (const float value : {z00, dx, dy}) {
    if (value == 0) continue;
    const int e = singleExponent(value);
    low = std::min(low, e);
    high = std::max(high, e);
  }
  c.lowExponent = static_cast<std::uint8_t>(low);
  c.highExponent = static_cast<std::uint8_t>(high);
  c.divisorsExactA = divisorsExact(dxy, dx);
  c.divisorsExactB = divisorsExact(dxy, dy);
}

// Order-preserving unsigned keys of non-NaN singles; -0 and 0 compare equal and share a key.
std::uint32_t sortKey(float value) {
  const std::uint32_t bits = bitCast<std::uint32_t>(value == 0 ? 0.0f : value);
  return (bits & 0x8000'0000u) != 0 ? ~bits : bits | 0x8000'0000u;
}

// Cell numbers by ascending value, equal values in cell-number order (as a stable sort gives),
// with the values beside them. A radix sort of (key, cell) pairs: three stable passes of 11
// bits over the key. Values must not be NaN.
void sortCellsByValue(const std::vector<float>& values, std::vector<std::int32_t>& cells,
                      std::vector<float>& sorted) {
  const std::size_t count = values.size();
  std::vector<std::uint64_t> items(count);
  std::vector<std::uint64_t> spare(count);
  for (std::size_t cell = 0; cell < count; ++cell) {
    items[cell] = std::uint64_t{sortKey(values[cell])} << 32 | cell;
  }
  // The three digits' counts in one look at the items; a digit that all the keys share (the
  // sign and exponent of values of one size, often) needs no pass.
  constexpr std::array<int, 3> kShifts{32, 43, 54};
  std::array<std::array<std::uint32_t, 2048>, 3> counts{};
  for (const std::uint64_t item : items) {
    for (std::size_t d = 0; d < kShifts.size(); ++d) ++counts[d][(item >> kShifts[d]) & 2047];
  }
  for (std::size_t d = 0; d < kShifts.size(); ++d) {
    const int shift = kShifts[d];
    std::array<std::uint32_t, 2048>& starts = counts[d];
    if (count > 0 && starts[(items[0] >> shift) & 2047] == count) continue;
    std::uint32_t next = 0;
    for (std::uint32_t& start : starts) next += std::exchange(start, next);
    for (const std::uint64_t item : items) spare[starts[(item >> shift) & 2047]++] = item;
    items.swap(spare);
  }
  cells.resize(count);
  sorted.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    cells[k] = static_cast<std::int32_t>(items[k] & 0xFFFF'FFFF);
    sorted[k] = values[static_cast<std::size_t>(cells[k])];
  }
}

// The same order for values that may hold NaNs, by a stable sort under the plain comparison.
void stableSortCellsByValue(const std::vector<float>& values, std::vector<std::int32_t>& cells,
                            std::vector<float>& sorted) {
  cells.resize(values.size());
  std::iota(cells.begin(), cells.end(), 0);
  std::stable_sort(cells.begin(), cells.end(),
                   [&](std::int32_t a, std::int32_t b) { return values[a] < values[b]; });
  sorted.clear();
  sorted.reserve(values.size());
  for (const std::int32_t cell : cells) sorted.push_back(values[cell]);
}

}  // namespace

CellIndex::CellIndex(const Grid& grid, int cellRows, int cellColumns) {
  const std::size_t cells = static_cast<std::size_t>(cellRows) * cellColumns;
  cells_.resize(cells);
  std::vector<float> low(cells);
  std::vector<float> high(cells);
  bool anyNaN = false;
  for (int i = 0; i < cellRows; ++i) {
    for (int j = 0; j < cellColumns; ++j) {
      const float z00 = grid.value(i, j);
      const float z01 = grid.value(i, j + 1);
      const float z10 = grid.value(i + 1, j);
      const float z11 = grid.value(i + 1, j + 1);
      const std::size_t cell = static_cast<std::size_t>(i) * cellColumns + j;
      low[cell] = std::min({z00, z01, z10, z11});
      high[cell] = std::max({z00, z01, z10, z11});
      anyNaN = anyNaN || std::isnan(low[cell]) || std::isnan(high[cell]);
      describeCell(cells_[cell], z00, z01, z10, z11);
      cells_[cell].top = high[cell];
    }
  }
  numbersOnly_ = !anyNaN;
  const auto sortCells = anyNaN ? stableSortCellsByValue : sortCellsByValue;
  sortCells(low, byLow_, lowValues_);
  sortCells(high, byHigh_, highValues_);
}

const CellSet& CellIndex::Sweep::crossedAt(float level) {
  const std::size_t cells = index_.size();
  for (; admitted_ < cells && index_.lowValues_[admitted_] < level; ++admitted_) {
    const std::int32_t cell = index_.byLow_[admitted_];
    if (range_.holds(cell)) crossed_.insert(cell);
  }
  for (; retired_ < cells && index_.highValues_[retired_] < level; ++retired_) {
    const std::int32_t cell = index_.byHigh_[retired_];
    if (range_.holds(cell)) crossed_.erase(cell);
  }
  return crossed_;
}

std::size_t CellIndex::Count::crossedAt(float level) {
  const std::size_t cells = index_.size();
  while (admitted_ < cells && index_.lowValues_[admitted_] < level) ++admitted_;
  while (retired_ < cells && index_.highValues_[retired_] < level) ++retired_;
  return admitted_ - retired_;
}

}  // namespace gridlevs
