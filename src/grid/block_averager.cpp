#include "grid/block_averager.h"

#include <algorithm>
#include <cmath>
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
      counts_(size.rows * size.cols, 0) {
  startRow(0);
}

void BlockAverager::startRow(std::size_t row) {
  nextRow_ = row;
  nextCol_ = 0;
  rowBase_ = std::min(row, rows_ - 1) * size_.rows / rows_ * size_.cols;
  target_ = 0;
  next_ = boundary(1);
}

void BlockAverager::addLarge(std::size_t block, double v, std::size_t row, std::size_t col) {
  if (!std::isfinite(v)) {
    if (!infinite_) {
      infinite_ = true;
      infiniteRow_ = row;
      infiniteCol_ = col;
    }
    --counts_[block];  // the caller counts it
    return;
  }
  if (scaled_.empty()) scaled_.resize(sums_.size());
  if (!std::isinf(sums_[block])) {
    scaled_[block] = std::ldexp(sums_[block], -kScale);
    sums_[block] = std::numeric_limits<double>::infinity();
  }
  scaled_[block] += std::ldexp(v, -kScale);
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
      out.values[i] = std::ldexp(scaled_[i] / static_cast<double>(counts_[i]), kScale);
    }
  }
  out.readRows = rows_;
  out.readCols = cols_;
  return out;
}

}  // namespace gridlevs
