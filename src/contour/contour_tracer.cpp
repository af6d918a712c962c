#include "contour/contour_tracer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>
#include <source_location>

#include "session/arithmetic.h"

namespace gridlevs {

namespace {

// Scan positions inside a cell, in cell units.
constexpr std::array<float, 5> kScan{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// Rounds a result to single precision where it is stored; beyond the single range it is error 6,
// raised by toSingle at the caller's place. The common case stays inline.
inline float stored(Extended value, std::source_location where = std::source_location::current()) {
  const float single = static_cast<float>(value);
  if (!std::isfinite(single)) [[unlikely]] {
    return toSingle(value, where);
  }
  return single;
}

// How many passes a real-valued loop 0, 1, 2, ... up to (inclusive) bound makes, never more than
// the cells the dimensioned grid holds: the loop index is whole, so reading index + 1 stays
// within the bound.
int passesUpTo(float bound, int arrayBound) {
  if (!(bound >= 0)) return 0;
  const double passes = std::floor(static_cast<double>(bound)) + 1;
  return static_cast<int>(std::min(passes, static_cast<double>(arrayBound)));
}

struct CellPlace {
  float scale;
  float rowOffset;     // scale * i
  float columnOffset;  // scale * j
  float originX;
  float originY;
};

class PassPen {
 public:
  PassPen(PenSurface& surface, const CellPlace& place) : surface_(surface), place_(place) {}

  // The point at cell coordinates (u, v): a set point first, then a line from the pen.
  void add(float u, float v) {
    const float x = stored(stored(static_cast<Extended>(place_.scale) * u + place_.columnOffset) +
                           static_cast<Extended>(place_.originX));
    const float y = stored(stored(static_cast<Extended>(place_.scale) * v + place_.rowOffset) +
                           static_cast<Extended>(place_.originY));
    if (count_ == 0) {
      surface_.setPoint(x, y, contourColour);
    } else {
      surface_.lineTo(x, y, contourColour);
    }
    ++count_;
  }

 private:
  PenSurface& surface_;
  const CellPlace& place_;
  int count_ = 0;
};

// Both scan passes of one crossed cell.
void traceCell(float z00, float z01, float z10, float z11, float level, const CellPlace& place,
               PenSurface& surface) {
  const float b = z00;
  const float dx = stored(static_cast<Extended>(z01) - b);
  const float dy = stored(static_cast<Extended>(z10) - b);
  const float dxy = stored(static_cast<Extended>(z11) - b - dx - dy);
  const Extended rise = static_cast<Extended>(level) - b;

  // Horizontal scan lines: where along v = const the interpolant meets the level.
  PassPen passA(surface, place);
  for (const float v : kScan) {
    const float d = stored(static_cast<Extended>(dxy) * v + dx);
    if (d == 0) continue;
    const float u = stored((rise - static_cast<Extended>(dy) * v) / d);
    if (u < 0 || u > 1) continue;
    passA.add(u, v);
  }

  // Vertical scan lines.
  PassPen passB(surface, place);
  for (const float u : kScan) {
    const float d = stored(static_cast<Extended>(dxy) * u + dy);
    if (d == 0) continue;
    const float v = stored((rise - static_cast<Extended>(dx) * u) / d);
    if (v < 0 || v > 1) continue;
    passB.add(u, v);
  }
}

// Steps the level past every level up to `limit` (or up to levelHigh). False where the levels
// stop advancing first. Kept out of line so that the level stays in a register: ten million
// levels take a few milliseconds.
[[gnu::noinline]] bool skipLevels(float& level, float limit, float levelHigh) {
  float skipped = level;
  while (skipped <= limit && skipped <= levelHigh) {
    if (!advanceLevel(skipped)) return false;
  }
  level = skipped;
  return true;
}

// The cells a level crosses, in cell-number order: one bit per cell and one summary bit per
// word, so that finding them costs in proportion to their number.
class CellSet {
 public:
  explicit CellSet(std::size_t cells)
      : words_((cells + 63) / 64), summary_((words_.size() + 63) / 64) {}

  void insert(std::int32_t cell) {
    const auto word = static_cast<std::size_t>(cell) / 64;
    words_[word] |= std::uint64_t{1} << (cell % 64);
    summary_[word / 64] |= std::uint64_t{1} << (word % 64);
    ++size_;
  }
  void erase(std::int32_t cell) {
    const auto word = static_cast<std::size_t>(cell) / 64;
    words_[word] &= ~(std::uint64_t{1} << (cell % 64));
    if (words_[word] == 0) summary_[word / 64] &= ~(std::uint64_t{1} << (word % 64));
    --size_;
  }
  std::size_t size() const { return size_; }

  template <typename Fn>
  void forEach(Fn&& fn) const {
    for (std::size_t s = 0; s < summary_.size(); ++s) {
      for (std::uint64_t top = summary_[s]; top != 0; top &= top - 1) {
        const std::size_t word = s * 64 + static_cast<std::size_t>(std::countr_zero(top));
        for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1) {
          fn(static_cast<std::int32_t>(word * 64 +
                                       static_cast<std::size_t>(std::countr_zero(bits))));
        }
      }
    }
  }

 private:
  std::vector<std::uint64_t> words_;
  std::vector<std::uint64_t> summary_;
  std::size_t size_ = 0;
};

}  // namespace

ContourTracer::ContourTracer(const Grid& grid) : grid_(grid) {
  const GridHeader& header = grid.header();
  cellRows_ = passesUpTo(toSingle(static_cast<Extended>(header.rows) - 2), grid.rowBound());
  cellColumns_ = passesUpTo(toSingle(static_cast<Extended>(header.cols) - 2), grid.columnBound());

  const std::size_t cells = static_cast<std::size_t>(cellRows_) * cellColumns_;
  corners_.reserve(cells);
  std::vector<float> low(cells);
  std::vector<float> high(cells);
  for (int i = 0; i < cellRows_; ++i) {
    for (int j = 0; j < cellColumns_; ++j) {
      const Corners c{grid.value(i, j), grid.value(i, j + 1), grid.value(i + 1, j),
                      grid.value(i + 1, j + 1)};
      low[corners_.size()] = std::min({c.z00, c.z01, c.z10, c.z11});
      high[corners_.size()] = std::max({c.z00, c.z01, c.z10, c.z11});
      corners_.push_back(c);
    }
  }

  byLow_.resize(cells);
  std::iota(byLow_.begin(), byLow_.end(), 0);
  byHigh_ = byLow_;
  std::stable_sort(byLow_.begin(), byLow_.end(),
                   [&](std::int32_t a, std::int32_t b) { return low[a] < low[b]; });
  std::stable_sort(byHigh_.begin(), byHigh_.end(),
                   [&](std::int32_t a, std::int32_t b) { return high[a] < high[b]; });
  lowValues_.reserve(cells);
  highValues_.reserve(cells);
  for (const std::int32_t cell : byLow_) lowValues_.push_back(low[cell]);
  for (const std::int32_t cell : byHigh_) highValues_.push_back(high[cell]);
}

void ContourTracer::traceAllLevels(const PlotLayout& layout, PenSurface& surface,
                                   CellSelection selection) const {
  if (selection == CellSelection::kEveryCell) {
    traceEveryCell(layout, surface);
    return;
  }
  traceIndexed(layout, surface);
}

void ContourTracer::traceEveryCell(const PlotLayout& layout, PenSurface& surface) const {
  const GridHeader& header = grid_.header();
  forEachLevel(header.levelLow, header.levelHigh, [&](float level) {
    for (int i = 0; i < cellRows_; ++i) {
      CellPlace place{layout.scale, stored(static_cast<Extended>(layout.scale) * i), 0,
                      layout.originX, layout.originY};
      for (int j = 0; j < cellColumns_; ++j) {
        place.columnOffset = stored(static_cast<Extended>(layout.scale) * j);
        const float z00 = grid_.value(i, j);
        const float z01 = grid_.value(i, j + 1);
        const float z10 = grid_.value(i + 1, j);
        const float z11 = grid_.value(i + 1, j + 1);
        const int below = (z00 < level) + (z01 < level) + (z10 < level) + (z11 < level);
        if (below == 0 || below == 4) continue;
        traceCell(z00, z01, z10, z11, level, place, surface);
      }
    }
    return true;
  });
}

// A cell is crossed by level L exactly when its smallest corner < L <= its largest: then some
// corner is below L and some is not. The levels rise, so one sweep admits a cell once L passes
// its smallest corner and retires it once L passes its largest.
void ContourTracer::traceIndexed(const PlotLayout& layout, PenSurface& surface) const {
  std::vector<float> rowOffsets(static_cast<std::size_t>(cellRows_));
  std::vector<float> columnOffsets(static_cast<std::size_t>(cellColumns_));
  for (int i = 0; i < cellRows_; ++i) {
    rowOffsets[i] = stored(static_cast<Extended>(layout.scale) * i);
  }
  for (int j = 0; j < cellColumns_; ++j) {
    columnOffsets[j] = stored(static_cast<Extended>(layout.scale) * j);
  }

  const std::size_t cells = corners_.size();
  CellSet crossed(cells);
  std::size_t admitted = 0;
  std::size_t retired = 0;
  const GridHeader& header = grid_.header();
  const float levelHigh = header.levelHigh;
  for (float level = header.levelLow; level <= levelHigh;) {
    for (; admitted < cells && lowValues_[admitted] < level; ++admitted) {
      crossed.insert(byLow_[admitted]);
    }
    for (; retired < cells && highValues_[retired] < level; ++retired) {
      crossed.erase(byHigh_[retired]);
    }
    if (crossed.size() == 0) {
      // Once every cell has been admitted and retired, no higher level crosses any.
      if (admitted == cells) return;
      // Nor does any level up to the next smallest corner: step through those levels alone.
      if (!skipLevels(level, lowValues_[admitted], levelHigh)) return;
      continue;
    }
    crossed.forEach([&, level](std::int32_t cell) {
      const int i = cell / cellColumns_;
      const int j = cell % cellColumns_;
      const CellPlace place{layout.scale, rowOffsets[i], columnOffsets[j], layout.originX,
                            layout.originY};
      const Corners& c = corners_[static_cast<std::size_t>(cell)];
      traceCell(c.z00, c.z01, c.z10, c.z11, level, place, surface);
    });
    if (!advanceLevel(level)) return;
  }
}

}  // namespace gridlevs
