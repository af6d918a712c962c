// The cells of the grid as the tracer uses them: each cell's coefficients and what may be taken
// as proven about the sums formed from them, worked out once for every level, and an index by
// smallest and largest corner that finds the cells a level crosses in proportion to their
// number.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid/grid.h"

namespace gridlevs {

// One cell: its base corner and bilinear coefficients as stored.
struct TracedCell {
  float b, dx, dy, dxy;
  // The largest corner: no level above it crosses the cell.
  float top;
  // The smallest and largest exponent among the non-zero b, dx and dy (255 and 0 if none).
  std::uint8_t lowExponent;
  std::uint8_t highExponent;
  // Every divisor of the pass (dxy * s + dx, or dxy * s + dy) is exact in double and within
  // the single range.
  bool divisorsExactA;
  bool divisorsExactB;
  // A coefficient leaves the single range: tracing the cell raises error 6.
  bool overflows;
};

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

  // Calls fn(cell) for every cell in the set in ascending order; fn returns false to stop.
  template <typename Fn>
  bool forEach(Fn&& fn) const {
    for (std::size_t s = 0; s < summary_.size(); ++s) {
      for (std::uint64_t top = summary_[s]; top != 0; top &= top - 1) {
        const std::size_t word = s * 64 + static_cast<std::size_t>(std::countr_zero(top));
        for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1) {
          if (!fn(static_cast<std::int32_t>(word * 64 +
                                            static_cast<std::size_t>(std::countr_zero(bits))))) {
            return false;
          }
        }
      }
    }
    return true;
  }

 private:
  std::vector<std::uint64_t> words_;
  std::vector<std::uint64_t> summary_;
  std::size_t size_ = 0;
};

// Cells numbered first ... end - 1.
struct CellRange {
  std::int32_t first;
  std::int32_t end;
  bool holds(std::int32_t cell) const {
    return static_cast<std::uint32_t>(cell - first) < static_cast<std::uint32_t>(end - first);
  }
};

class CellIndex {
 public:
  // The cells of rows 0 .. cellRows - 1 and columns 0 .. cellColumns - 1.
  CellIndex(const Grid& grid, int cellRows, int cellColumns);

  const TracedCell& cell(std::size_t number) const { return cells_[number]; }
  std::size_t size() const { return cells_.size(); }
  // Whether every corner is a number (with NaNs the orders are only what a stable sort under
  // the plain comparison leaves, and those maps are traced on one thread).
  bool numbersOnly() const { return numbersOnly_; }

  // A cell is crossed by level L exactly when its smallest corner < L <= its largest: then some
  // corner is below L and some is not. The levels rise, so one sweep admits a cell once L
  // passes its smallest corner and retires it once L passes its largest. A sweep over a range
  // of cells goes through the same orders and keeps those of the range alone: it crosses the
  // cells of the range that the whole sweep crosses.
  class Sweep {
   public:
    explicit Sweep(const CellIndex& index)
        : Sweep(index, {0, static_cast<std::int32_t>(index.size())}) {}
    Sweep(const CellIndex& index, CellRange range)
        : index_(index), range_(range), crossed_(index.size()) {}

    // The crossed cells of `level`, which is not below the last level asked for.
    const CellSet& crossedAt(float level);
    // Whether every cell has been admitted; otherwise the smallest corner still to come.
    bool allAdmitted() const { return admitted_ == index_.size(); }
    float nextLow() const { return index_.lowValues_[admitted_]; }

   private:
    const CellIndex& index_;
    CellRange range_;
    CellSet crossed_;
    std::size_t admitted_ = 0;
    std::size_t retired_ = 0;
  };

  // The same sweep, counting the crossed cells only.
  class Count {
   public:
    explicit Count(const CellIndex& index) : index_(index) {}

    std::size_t crossedAt(float level);
    bool allAdmitted() const { return admitted_ == index_.size(); }
    float nextLow() const { return index_.lowValues_[admitted_]; }

   private:
    const CellIndex& index_;
    std::size_t admitted_ = 0;
    std::size_t retired_ = 0;
  };

 private:
  std::vector<TracedCell> cells_;  // cell (i, j) at i * cellColumns + j
  // Cell numbers by ascending smallest corner and by ascending largest corner, with those
  // corner values beside them for the sweep over the rising levels.
  std::vector<std::int32_t> byLow_;
  std::vector<float> lowValues_;
  std::vector<std::int32_t> byHigh_;
  std::vector<float> highValues_;
  bool numbersOnly_ = true;
};

}  // namespace gridlevs
