// Grids from the formats users have, written as grid files this program reads as intended: the
// text formats (ESRI ASCII grids, Surfer ASCII grids, delimited matrices) read here, rasters of
// other formats handed in as values; a grid over the size limit reduced by block averages;
// missing values made a value below the lowest level, so that the data's edge is outlined.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gridlevs {

// A grid as read from its source: `values` row by row, the top (north) row first, each row
// from west to east; NaN where a value is missing.
struct SourceGrid {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::vector<double> values;
  std::string format;  // what the source was read as, for the summary
  // The size of the source when `values` were reduced as they were read; 0 when not.
  std::size_t readRows = 0;
  std::size_t readCols = 0;
};

// A source that cannot be converted: the message says why.
struct ConversionError {
  std::string message;
};

// The most values a grid file may hold.
inline constexpr std::size_t kMostGridValues = 16384;

// Whether `text` looks like one of the text formats (not a binary raster).
bool looksLikeText(std::string_view start);

// Reads an ESRI ASCII grid, a Surfer ASCII grid (DSAA) or a delimited matrix (commas, tabs,
// semicolons or blanks between values; CR LF, LF or CR line ends; an optional header row, an
// optional column of row names). Throws ConversionError.
SourceGrid readTextGrid(std::string_view text);

// The size a rows x cols grid is reduced to: the largest within `limit` values that keeps its
// proportions (rows and cols themselves when they fit).
struct GridSize {
  std::size_t rows = 0;
  std::size_t cols = 0;
};
GridSize reducedSize(std::size_t rows, std::size_t cols, std::size_t limit = kMostGridValues);

// Each value of the smaller grid the average of the present values of its block; missing when
// the whole block is.
SourceGrid reduceGrid(const SourceGrid& grid, GridSize size);

// The same averages for a grid whose rows come one at a time (a raster larger than memory
// would hold whole): add every row, top row first, then take the result.
class BlockAverager {
 public:
  BlockAverager(std::size_t rows, std::size_t cols, GridSize size);
  // `values` holds the row's cols values, NaN where missing.
  template <typename Value>
  void addRow(std::size_t row, const Value* values) {
    const std::size_t base = (row * size_.rows / rows_) * size_.cols;
    for (std::size_t c = 0; c < cols_; ++c) {
      const double v = values[c];
      if (v != v) continue;  // NaN: missing
      sums_[base + targetColumn_[c]] += v;
      ++counts_[base + targetColumn_[c]];
    }
  }
  SourceGrid result(std::string format) const;

 private:
  std::size_t rows_;
  std::size_t cols_;
  GridSize size_;
  std::vector<std::size_t> targetColumn_;
  std::vector<double> sums_;
  std::vector<std::size_t> counts_;
};

// A raster's rows collected as they are read, reduced to the size limit on the way.
class RasterCollector {
 public:
  void begin(std::size_t rows, std::size_t cols, std::string format) {
    averager_.emplace(rows, cols, reducedSize(rows, cols));
    format_ = std::move(format);
  }
  void addRow(std::size_t row, const float* values) { averager_->addRow(row, values); }
  // Throws ConversionError when no raster was begun.
  SourceGrid result() const;

 private:
  std::optional<BlockAverager> averager_;
  std::string format_;
};

struct GridFile {
  std::string text;                  // the grid file, CR LF line ends
  std::vector<std::string> summary;  // what was done, a line each
};

// The grid file for `grid` (at most kMostGridValues values): the six header numbers, then the
// values, top row first. levelLow and levelHigh are the data's range; with `levels`, values are
// rescaled to (value - offset) / scale so that about that many levels cross the data, and
// scale and offset are header values 5 and 6 (1 and 0 otherwise). Missing values are written
// as levelLow - 2. Throws ConversionError.
GridFile writeGridFile(const SourceGrid& grid, std::optional<int> levels);

}  // namespace gridlevs
