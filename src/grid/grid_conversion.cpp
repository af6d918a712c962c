/*
 * Shrinks a source grid to a size limit by averaging blocks of cells, and writes it as the
 * comma-separated text that the grid reader takes. reducedSize picks the target size, and
 * BlockAverager holds a sum and a count per target cell, from which result() forms the means. NaN
 * stands for a missing value throughout, until writeGridFile replaces it with a number below the
 * lowest level. Problems with the data are thrown as ConversionError.
 */
#include "grid/grid_conversion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "grid/float_text.h"

namespace gridlevs {
namespace {

constexpr double kMissingValue = std::numeric_limits<double>::quiet_NaN();

std::string formatValue(float value) {
  return shortestText(value);
}

}  // namespace

GridSize reducedSize(std::size_t rows, std::size_t cols, std::size_t limit) {
  // A grid without rows or columns also returns here, so the division by rows and the clamp from 1
  // to cols below are valid.
  if (rows * cols <= limit) return {rows, cols};
  // The largest row count whose proportional column count still fits.
  GridSize best{1, std::min(cols, limit)};
  for (std::size_t r = 1; r <= rows && r <= limit; ++r) {
    // This is r * cols / rows rounded to the nearest integer. For 100 x 200 and a limit of 5000, r
    // = 50 gives 100 columns and just fits; r = 51 gives 102, or 5202 cells, and ends the search.
    const std::size_t c = std::clamp<std::size_t>((2 * r * cols + rows) / (2 * rows), 1, cols);
    if (r * c > limit) break;
    best = {r, c};
  }
  return best;
}

BlockAverager::BlockAverager(std::size_t rows, std::size_t cols, GridSize size)
    : rows_(rows),
      cols_(cols),
      size_(size),
      targetColumn_(cols),
      sums_(size.rows * size.cols, 0.0),
      counts_(size.rows * size.cols, 0) {
  // Integer division spreads the columns over the targets in order: 5 columns onto 2 give 0, 0, 0,
  // 1, 1.
  for (std::size_t c = 0; c < cols; ++c) targetColumn_[c] = c * size.cols / cols;
}

SourceGrid BlockAverager::result(std::string format) const {
  SourceGrid out;
  out.rows = size_.rows;
  out.cols = size_.cols;
  out.format = std::move(format);
  out.values.resize(sums_.size());
  for (std::size_t i = 0; i < sums_.size(); ++i) {
    out.values[i] = counts_[i] == 0 ? kMissingValue : sums_[i] / static_cast<double>(counts_[i]);
  }
  // The size read is recorded only when the grid was really reduced.
  if (size_.rows != rows_ || size_.cols != cols_) {
    out.readRows = rows_;
    out.readCols = cols_;
  }
  return out;
}

SourceGrid RasterCollector::result() const {
  if (!averager_) throw ConversionError{"no raster was read"};
  return averager_->result(format_);
}

SourceGrid reduceGrid(const SourceGrid& grid, GridSize size) {
  if (size.rows == grid.rows && size.cols == grid.cols) return grid;
  BlockAverager averager(grid.rows, grid.cols, size);
  // Values lie row after row, so row r starts at r * cols.
  for (std::size_t r = 0; r < grid.rows; ++r) averager.addRow(r, &grid.values[r * grid.cols]);
  return averager.result(grid.format);
}

GridFile writeGridFile(const SourceGrid& grid, std::optional<int> levels) {
  if (grid.rows * grid.cols > kMostGridValues) {
    throw ConversionError{"more than " + std::to_string(kMostGridValues) + " values"};
  }
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  std::size_t missing = 0;
  for (double v : grid.values) {
    if (std::isnan(v)) {
      ++missing;
      continue;
    }
    if (std::isinf(v)) throw ConversionError{"the grid holds an infinite value"};
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // An empty grid stops here too, since 0 equals 0; past this point low and high are finite.
  if (missing == grid.values.size()) throw ConversionError{"every value is missing"};

  double scale = 1;
  double offset = 0;
  float levelLow = 0;
  float levelHigh = 0;
  GridFile file;
  if (levels) {
    offset = low;
    // The data is spread over 0 to 2N, which puts N levels at 1, 3, ... 2N - 1. With low 10, high
    // 50 and N = 5, scale is 4, 50 is written as 10 and the levels are 1, 3, 5, 7, 9. Equal values
    // take scale 1 to avoid dividing by 0.
    scale = high > low ? (high - low) / (2.0 * *levels) : 1;
    levelLow = 1;
    levelHigh = static_cast<float>(2 * *levels - 1);
  } else {
    // Half the single range leaves room for the subtraction in missingValue; checking low and high
    // covers the values between them.
    constexpr double kLargest = std::numeric_limits<float>::max() / 2;
    if (std::fabs(low) > kLargest || std::fabs(high) > kLargest) {
      throw ConversionError{"values beyond single precision: --levels=N rescales them"};
    }
    levelLow = static_cast<float>(low);
    levelHigh = static_cast<float>(high);
  }
  // With rescaling this is -1, below the data, which then starts at 0.
  const float missingValue = levelLow - 2;

  std::string& text = file.text;
  text.reserve(grid.values.size() * 10 + 64);
  text = formatValue(static_cast<float>(grid.rows));
  // The order must match GridHeader: after rows come cols, levelHigh, levelLow, then header values
  // 5 and 6.
  for (float v : {static_cast<float>(grid.cols), levelHigh, levelLow, static_cast<float>(scale),
                  static_cast<float>(offset)}) {
    text += ',';
    text += formatValue(v);
  }
  // FieldReader takes a carriage return and its line feed as one separator, so no empty field
  // arises between lines.
  text += "\r\n";
  for (std::size_t r = 0; r < grid.rows; ++r) {
    for (std::size_t c = 0; c < grid.cols; ++c) {
      const double v = grid.values[r * grid.cols + c];
      if (c > 0) text += ',';
      // The arithmetic stays in double and is narrowed at the end; without rescaling, offset 0 and
      // scale 1 leave the value as it is.
      text += formatValue(std::isnan(v) ? missingValue : static_cast<float>((v - offset) / scale));
    }
    text += "\r\n";
  }

  std::vector<std::string>& say = file.summary;
  if (levels) {
    say.push_back("values rescaled: value = " + formatValue(static_cast<float>(scale)) +
                  " x written + " + formatValue(static_cast<float>(offset)) +
                  " (header values 5 and 6)");
  }
  if (missing > 0) {
    say.push_back(std::to_string(missing) + " missing value" + (missing == 1 ? "" : "s") +
                  " written as " + formatValue(missingValue) +
                  ", below the lowest level, so the data's edge is outlined");
  }
  // Counts levelLow itself plus the steps of 2 that fit: from 3.5 to 10 it is floor(3.25) + 1 = 4.
  const double count = std::floor((static_cast<double>(levelHigh) - levelLow) / 2) + 1;
  std::string levelLine = "levels every 2 from " + formatValue(levelLow) + " to " +
                          formatValue(levelHigh) + ": " + formatValue(static_cast<float>(count)) +
                          " contour level" + (count == 1 ? "" : "s");
  if (!levels && (count < 3 || count > 200)) levelLine += " (--levels=N rescales for about N)";
  if (high == low) levelLine += "; every value is the same, no contour crosses them";
  say.push_back(levelLine);
  // This is a warning only; the file is still returned.
  if (grid.rows == 1 || grid.cols == 1) {
    say.push_back(
        "a grid of one row or one column cannot be laid out: the program will report "
        "Division by zero");
  }
  return file;
}

}  // namespace gridlevs
