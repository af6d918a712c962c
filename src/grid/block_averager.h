// The reduction of a grid over the size limit: each value of the smaller grid the mean of the
// present values of its block, summed in double precision in the order the values are added
// (row by row from the top, each row from west to east), divided by their count once. Rows may
// come whole or in pieces, so that a source far larger than memory is reduced as it is read, and
// rows of different reduced rows may come from several threads at once (addRows).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/raster_rows.h"

namespace gridlevs {

struct GridSize {
  std::size_t rows = 0;
  std::size_t cols = 0;
};

struct SourceGrid;

class BlockAverager {
 public:
  // A rows x cols source reduced to `size` (at most rows x cols, each at least 1).
  BlockAverager(std::size_t rows, std::size_t cols, GridSize size);

  // Values `firstCol` ... firstCol + count - 1 of source row `row`, NaN where missing. Within a
  // block the values must come in the order above.
  void add(std::size_t row, std::size_t firstCol, const double* values, std::size_t count);

  // Rows of a raster as they were read, each row's pieces from west to east; a value equal to
  // `noData` is missing, as NaN is (NaN: none other). Calls whose rows fall in different rows of
  // the reduced grid may run at the same time.
  void addRows(const RasterRows& rows, double noData);

  // One value, the next of the source (a row's values from west to east, rows from the top).
  void addNext(double v) {
    if (nextCol_ == next_) {
      if (nextCol_ == cols_) startRow(nextRow_ + 1);
      while (nextCol_ >= next_) next_ = boundary(++target_ + 1);
    }
    if (v == v) {
      double& sum = sums_[rowBase_ + target_];
      const double added = sum + v;
      if (std::isfinite(added)) [[likely]] {
        sum = added;
      } else {
        addLarge(rowBase_ + target_, v, nextRow_, nextCol_);
      }
      ++counts_[rowBase_ + target_];
    }
    ++nextCol_;
  }

  // The reduced grid, its rows and cols `size`, readRows and readCols the source's.
  SourceGrid result(std::string format) const;

  GridSize size() const { return size_; }
  // Where the first infinite value was added, if any: (row, col) from the top left, from 0.
  bool infiniteValue(std::size_t& row, std::size_t& col) const;

 private:
  // The first source column of target column `target`.
  std::size_t boundary(std::size_t target) const {
    return (target * cols_ + size_.cols - 1) / size_.cols;
  }
  // A sum that would overflow: that block's sum is kept scaled down from here on. An infinite
  // value is noted (the first one's place), not added.
  void addLarge(std::size_t block, double v, std::size_t row, std::size_t col);
  void startRow(std::size_t row);
  template <typename Value>
  void addPiece(std::size_t row, std::size_t firstCol, const Value* values, std::size_t count,
                double noData);

  std::size_t rows_;
  std::size_t cols_;
  GridSize size_;
  std::vector<double> sums_;
  std::vector<std::uint64_t> counts_;
  // For blocks whose entry in sums_ is infinity, the sum x 2^-64.
  std::vector<double> scaled_;
  // Where addNext is: its source row and column, the row's first block, the target column
  // and the first source column of the next one.
  std::size_t nextRow_ = 0;
  std::size_t nextCol_ = 0;
  std::size_t rowBase_ = 0;
  std::size_t target_ = 0;
  std::size_t next_ = 0;
  // The first infinite value added to each reduced row, if any: its source row and column. A
  // reduced row's values come from one thread, in order; the first of the first row is the
  // source's first.
  struct Place {
    bool found = false;
    std::size_t row = 0;
    std::size_t col = 0;
  };
  std::vector<Place> infinite_;
};

}  // namespace gridlevs
