/*
 * Reduces a grid to block means as its values stream in, holding running sums and counts instead
 * of the source itself. Row pieces go through addPiece in runs, single values through addNext;
 * both map a source position to the same block, and both turn to addLarge once a sum is no longer
 * finite. Means exist only when result divides, so it belongs after the last value. Infinite
 * inputs are left out of the means and show only through infiniteValue.
 */
#include "grid/block_averager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "grid/grid_conversion.h"

namespace gridlevs {
namespace {

// Sums beyond the double range are kept as sum x 2^-64: no count of double values overflows it.
constexpr int kScale = 64;

}  // namespace

BlockAverager::BlockAverager(std::size_t rows, std::size_t cols, GridSize size)
    : rows_(rows),
      cols_(cols),
      size_(size),
      sums_(size.rows * size.cols, 0.0),
      counts_(size.rows * size.cols, 0),
      scaled_(size.rows * size.cols, 0.0),
      infinite_(size.rows) {
  // Without this next_ would still be 0, and the first addNext would step on to target 1.
  startRow(0);
}

void BlockAverager::startRow(std::size_t row) {
  nextRow_ = row;
  nextCol_ = 0;
  // The division comes before the last multiplication: with 5 rows reduced to 2, rows 0 to 2 give
  // 0 and rows 3 and 4 give size_.cols. The clamp keeps the index in range when values come after
  // the last row.
  rowBase_ = std::min(row, rows_ - 1) * size_.rows / rows_ * size_.cols;
  target_ = 0;
  next_ = boundary(1);
}

void BlockAverager::addLarge(std::size_t block, double v, std::size_t row, std::size_t col) {
  if (!std::isfinite(v)) {
    Place& first = infinite_[block / size_.cols];
    if (!first.found) first = {true, row, col};
    // The count may wrap below 0 here; the caller's increment brings it back.
    --counts_[block];  // the caller counts it
    return;
  }
  // Infinity in sums_ only marks the block, even where the sum is negative; the sign lives in
  // scaled_. The mark also keeps later additions from being finite, so they all arrive here.
  if (!std::isinf(sums_[block])) {
    scaled_[block] = std::ldexp(sums_[block], -kScale);
    sums_[block] = std::numeric_limits<double>::infinity();
  }
  scaled_[block] += std::ldexp(v, -kScale);
}

bool BlockAverager::infiniteValue(std::size_t& row, std::size_t& col) const {
  for (const Place& place : infinite_) {
    if (!place.found) continue;
    row = place.row;
    col = place.col;
    return true;
  }
  return false;
}

template <typename Value>
void BlockAverager::addPiece(std::size_t row, std::size_t firstCol, const Value* values,
                             std::size_t count, double noData) {
  const std::size_t base = row * size_.rows / rows_ * size_.cols;
  double* const sums = &sums_[base];
  std::uint64_t* const counts = &counts_[base];
  const std::size_t end = firstCol + count;
  // The inverse of boundary: 10 columns reduced to 4 have blocks starting at 0, 3, 5 and 8, and
  // column 4 gives 4 * 4 / 10 = 1.
  std::size_t target = firstCol * size_.cols / cols_;
  for (std::size_t col = firstCol; col < end; ++target) {
    const std::size_t stop = std::min(boundary(target + 1), end);
    const Value* const from = values + (col - firstCol);
    const std::size_t n = stop - col;
    // The block's part of the row in one run: a missing value adds +0, which leaves every sum as
    // it is (a sum begun at +0 is never -0). Were any partial sum infinite, the last one would
    // be too; the run is then made again value by value.
    double sum = sums[target];
    std::uint64_t present = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double v = static_cast<double>(from[i]);
      const bool here = v == v && v != noData;
      sum += here ? v : 0.0;
      present += here ? 1 : 0;
    }
    if (std::isfinite(sum)) [[likely]] {
      sums[target] = sum;
      counts[target] += present;
    } else {
      // sums[target] is still as it was before the run, so nothing is added twice.
      for (std::size_t i = 0; i < n; ++i) {
        const double v = static_cast<double>(from[i]);
        if (v != v || v == noData) continue;
        const double added = sums[target] + v;
        if (std::isfinite(added)) {
          sums[target] = added;
        } else {
          addLarge(base + target, v, row, col + i);
        }
        ++counts[target];
      }
    }
    col = stop;
  }
}

void BlockAverager::add(std::size_t row, std::size_t firstCol, const double* values,
                        std::size_t count) {
  // No value equals NaN, so only NaN itself counts as missing.
  addPiece(row, firstCol, values, count, std::numeric_limits<double>::quiet_NaN());
}

namespace {

template <typename Value>
const Value* rowOf(const RasterPiece& piece, std::size_t r) {
  // rowStep counts bytes, hence the char pointer.
  return reinterpret_cast<const Value*>(static_cast<const char*>(piece.first) +
                                        static_cast<std::ptrdiff_t>(r) * piece.rowStep);
}

}  // namespace

void BlockAverager::addRows(const RasterRows& rows, double noData) {
  // The argument carries only its type, chosen once per call rather than per value.
  const auto each = [&](auto typed) {
    using Value = decltype(typed);
    for (std::size_t r = 0; r < rows.rows; ++r) {
      for (std::size_t p = 0; p < rows.pieceCount; ++p) {
        const RasterPiece& piece = rows.pieces[p];
        addPiece(rows.row + r, piece.firstCol, rowOf<Value>(piece, r), piece.count, noData);
      }
    }
  };
  switch (rows.type) {
    case RasterType::kUInt8:
      return each(std::uint8_t{});
    case RasterType::kInt8:
      return each(std::int8_t{});
    case RasterType::kUInt16:
      return each(std::uint16_t{});
    case RasterType::kInt16:
      return each(std::int16_t{});
    case RasterType::kUInt32:
      return each(std::uint32_t{});
    case RasterType::kInt32:
      return each(std::int32_t{});
    case RasterType::kFloat32:
      return each(float{});
    case RasterType::kFloat64:
      return each(double{});
  }
}

SourceGrid BlockAverager::result(std::string format) const {
  SourceGrid out;
  out.rows = size_.rows;
  out.cols = size_.cols;
  out.format = std::move(format);
  out.values.resize(sums_.size());
  for (std::size_t i = 0; i < sums_.size(); ++i) {
    out.values[i] = counts_[i] == 0 ? std::numeric_limits<double>::quiet_NaN()
                                    : sums_[i] / static_cast<double>(counts_[i]);
  }
  for (std::size_t i = 0; i < scaled_.size(); ++i) {
    if (std::isinf(sums_[i])) {
      // Dividing before scaling back avoids overflow: 1e308 twice is kept as about 1.08e289,
      // halved, then scaled to 1e308.
      out.values[i] = std::ldexp(scaled_[i] / static_cast<double>(counts_[i]), kScale);
    }
  }
  out.readRows = rows_;
  out.readCols = cols_;
  return out;
}

}  // namespace gridlevs
