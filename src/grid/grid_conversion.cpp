/*
 * Shrinks grids to the value limit and writes them as grid file text with a summary. A raster
 * comes in through RasterCollector: begin picks the reduced size and sets up the averager, addRows
 * feeds it, and result turns the block means into a SourceGrid; reduceGrid does the same for a
 * grid already in memory. writeGridFile does not reduce but refuses a grid over the limit, so
 * reduction has to come first. It makes one pass for the range and the missing values, settles
 * scale, offset and levels from them, and writes the values in a second pass.
 */
#include "grid/grid_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "grid/float_text.h"
#include "grid/text_grid_readers.h"

namespace gridlevs {
namespace {

std::string formatValue(float value) {
  return shortestText(value);
}

// A double for a message, in full.
std::string numberText(double value) {
  // "%.17g" gives at most 24 characters (-1.7976931348623157e+308) and the closing zero.
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

GridSize reducedSize(std::size_t rows, std::size_t cols, std::size_t limit) {
  // Dividing the limit, not multiplying rows by cols, keeps a huge size from overflowing.
  if (rows <= limit && cols <= limit / rows) return {rows, cols};
  // The largest row count whose proportional column count still fits; at least 2 of each
  // where the source has them, so that the map can be laid out.
  const std::size_t leastRows = std::min<std::size_t>(rows, 2);
  const std::size_t leastCols = std::min<std::size_t>(cols, 2);
  // The fallback where even the loop's first step is too large: 10 x 1000000 with limit 16384
  // would need 2 x 200000, so it becomes 2 x 8192 and gives up its proportions.
  GridSize best{leastRows, std::min(cols, limit / leastRows)};
  for (std::size_t r = leastRows; r <= rows && r <= limit; ++r) {
    // r * cols / rows, rounded half up. 1000 x 500 with limit 16384 ends at 180 x 90, as 181 rows
    // give 91 columns and 16471 values. c never falls as r grows, so the first product over the
    // limit ends the search.
    const std::size_t c =
        std::clamp<std::size_t>((2 * r * cols + rows) / (2 * rows), leastCols, cols);
    if (r * c > limit) break;
    best = {r, c};
  }
  return best;
}

// Has to run before addRows, which uses averager_ unchecked.
GridSize RasterCollector::begin(std::size_t rows, std::size_t cols, std::string format,
                                double noData, double scale, double offset) {
  const GridSize size = reducedSize(rows, cols);
  scale_ = scale;
  offset_ = offset;
  averager_.emplace(rows, cols, size);
  format_ = std::move(format);
  rows_ = rows;
  noData_ = noData;
  return size;
}

void RasterCollector::addRows(const RasterRows& rows) {
  averager_->addRows(rows, noData_);
  // Atomic, as several threads add at once; one that finds another reporting skips its own report
  // and does not wait.
  rowsRead_ += rows.rows;
  if (!progress_) return;
  // The count read under the lock is the highest yet: the report never goes back.
  const std::unique_lock lock(reporting_, std::try_to_lock);
  if (lock.owns_lock()) progress_(rowsRead_.load(), rows_);
}

SourceGrid RasterCollector::result() const {
  if (!averager_) throw ConversionError{"no raster was read"};
  SourceGrid grid = finishReduction(*averager_, format_);
  // Scaling a mean equals averaging scaled values, up to rounding, and takes one step a block; NaN
  // stays NaN.
  if (scale_ != 1 || offset_ != 0) {
    for (double& v : grid.values) v = v * scale_ + offset_;
  }
  return grid;
}

SourceGrid reduceGrid(const SourceGrid& grid, GridSize size) {
  if (size.rows == grid.rows && size.cols == grid.cols) return grid;
  BlockAverager averager(grid.rows, grid.cols, size);
  for (std::size_t r = 0; r < grid.rows; ++r) {
    averager.add(r, 0, &grid.values[r * grid.cols], grid.cols);
  }
  return averager.result(grid.format);
}

GridFile writeGridFile(const SourceGrid& grid, std::optional<int> levels) {
  if (grid.rows * grid.cols > kMostGridValues) {
    throw ConversionError{"more than " + std::to_string(kMostGridValues) + " values"};
  }
  const bool reduced =
      grid.readRows != 0 && (grid.readRows != grid.rows || grid.readCols != grid.cols);
  // Counts from 1 in the grid as written: with 4 columns, index 6 is row 2, column 3.
  auto place = [&](std::size_t i) {
    return std::string(reduced ? "the block average at " : "") + "row " +
           std::to_string(i / grid.cols + 1) + ", column " + std::to_string(i % grid.cols + 1);
  };
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  std::size_t lowAt = 0;
  std::size_t highAt = 0;
  std::size_t missing = 0;
  for (std::size_t i = 0; i < grid.values.size(); ++i) {
    const double v = grid.values[i];
    if (std::isnan(v)) {
      ++missing;
      continue;
    }
    if (std::isinf(v)) throw ConversionError{place(i) + ": the value is infinite"};
    if (v < low) low = v, lowAt = i;
    if (v > high) high = v, highAt = i;
  }
  // Also true of an empty grid (0 of 0). Past this point low and high are finite.
  if (missing == grid.values.size()) throw ConversionError{"every value is missing"};

  constexpr double kLargestSingle = std::numeric_limits<float>::max();
  double scale = 1;
  double offset = 0;
  // Halves of the values where their range exceeds the double range (exact: such values are
  // far from the subnormal ones).
  bool halved = false;
  // Scale and offset beyond single precision: header values 5 and 6 are then 1 and 0, and only
  // the summary gives them.
  bool unheld = false;
  float levelLow = 0;
  float levelHigh = 0;
  GridFile file;
  if (levels) {
    offset = low;
    halved = !std::isfinite(high - low);
    const double range = halved ? high / 2 - low / 2 : high - low;
    // With low 10, high 50 and 10 levels the scale is 40 / 20 = 2, so the data is written as 0 to
    // 20. A halved range is divided by half as much, which gives the same scale. Equal values take
    // 1, to avoid dividing by 0.
    scale = high > low ? range / (halved ? *levels : 2.0 * *levels) : 1;
    for (const double value : {scale, offset}) {
      // The size test comes first: converting a double beyond the single range to float is
      // undefined.
      unheld |= std::fabs(value) > kLargestSingle || (value != 0 && static_cast<float>(value) == 0);
    }
    // Levels 1, 3 .. 2N - 1 lie inside the written range 0 .. 2N, none on its ends.
    levelLow = 1;
    levelHigh = static_cast<float>(2 * *levels - 1);
  } else {
    // Half the single range: the missing value and the levels lie below and around the data.
    for (const std::size_t i : {lowAt, highAt}) {
      if (std::fabs(grid.values[i]) > kLargestSingle / 2) {
        throw ConversionError{
            place(i) + ": " + numberText(grid.values[i]) +
            " is beyond half the single-precision range, which the levels around the data "
            "need (--levels=N rescales the values)"};
      }
    }
    levelLow = static_cast<float>(low);
    levelHigh = static_cast<float>(high);
  }
  // -1 when rescaled, below the 0 that the lowest value becomes.
  const float missingValue = levelLow - 2;

  std::string& text = file.text;
  text.reserve(grid.values.size() * 10 + 64);
  text = formatValue(static_cast<float>(grid.rows));
  // The high level goes before the low one, the order in which loadGrid reads them.
  for (float v :
       {static_cast<float>(grid.cols), levelHigh, levelLow,
        unheld ? 1.0F : static_cast<float>(scale), unheld ? 0.0F : static_cast<float>(offset)}) {
    text += ',';
    text += formatValue(v);
  }
  text += "\r\n";
  for (std::size_t r = 0; r < grid.rows; ++r) {
    for (std::size_t c = 0; c < grid.cols; ++c) {
      const double v = grid.values[r * grid.cols + c];
      if (c > 0) text += ',';
      // Halving every term keeps v - offset finite: from -1.5e308 to 1.5e308 it would overflow.
      // Without levels this leaves v as it is.
      const double written = halved ? (v / 2 - offset / 2) / (scale / 2) : (v - offset) / scale;
      text += formatValue(std::isnan(v) ? missingValue : static_cast<float>(written));
    }
    text += "\r\n";
  }

  std::vector<std::string>& say = file.summary;
  if (levels) {
    if (unheld) {
      say.push_back("values rescaled: value = " + numberText(scale) + " x written + " +
                    numberText(offset) +
                    " (beyond single precision: header values 5 and 6 are 1 and 0)");
    } else {
      say.push_back("values rescaled: value = " + formatValue(static_cast<float>(scale)) +
                    " x written + " + formatValue(static_cast<float>(offset)) +
                    " (header values 5 and 6)");
    }
  }
  if (missing > 0) {
    say.push_back(std::to_string(missing) + " missing value" + (missing == 1 ? "" : "s") +
                  " written as " + formatValue(missingValue) +
                  ", below the lowest level, so the data's edge is outlined");
  }
  // From 0 to 7 this gives 4 levels: 0, 2, 4 and 6.
  const double count = std::floor((static_cast<double>(levelHigh) - levelLow) / 2) + 1;
  std::string levelLine = "levels every 2 from " + formatValue(levelLow) + " to " +
                          formatValue(levelHigh) + ": " + formatValue(static_cast<float>(count)) +
                          " contour level" + (count == 1 ? "" : "s");
  if (!levels && (count < 3 || count > 200)) levelLine += " (--levels=N rescales for about N)";
  if (high == low) levelLine += "; every value is the same, no contour crosses them";
  say.push_back(levelLine);
  if (grid.rows == 1 || grid.cols == 1) {
    say.push_back(
        "a grid of one row or one column cannot be laid out: the program will report "
        "Division by zero");
  }
  return file;
}

}  // namespace gridlevs
