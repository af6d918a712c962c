// Grids from the formats users have, written as grid files this program reads as intended: the
// text formats (ESRI, GRASS and Surfer ASCII grids, delimited matrices) read here, rasters of
// other formats handed in as values; a grid over the size limit reduced by block averages;
// missing values made a value below the lowest level, so that the data's edge is outlined.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_error.h"
#include "files/byte_source.h"
#include "grid/block_averager.h"

namespace gridlevs {

// A grid as read from its source: `values` row by row, the top (north) row first, each row
// from west to east; NaN where a value is missing.
struct SourceGrid {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::vector<double> values;
  std::string format;  // what the source was read as, for the summary
  // The size of the source when `values` were reduced as they were read; 0 when not (the
  // source's size is then rows x cols).
  std::size_t readRows = 0;
  std::size_t readCols = 0;
};

// A source that cannot be converted: the message says why.
struct ConversionError : HostError {
  using HostError::HostError;
};

// A source refused in a format known by its start (an ESRI, GRASS or Surfer grid, this program's
// grid file): no other reader is tried, since the raster library reads these formats too, taking a
// value it cannot read for 0.
struct KnownFormatError : ConversionError {
  using ConversionError::ConversionError;
};

// The most values a grid file may hold.
inline constexpr std::size_t kMostGridValues = 16384;

// Whether `text` looks like one of the text formats (not a binary raster).
bool looksLikeText(std::string_view start);

// Reads an ESRI, GRASS or Surfer (DSAA) ASCII grid, a grid file of this program or a
// delimited matrix (commas, tabs, semicolons or blanks between values; CR LF, LF or CR line
// ends; an optional header row, an optional column of row names) as a stream, reduced to the
// size limit as it is read (readRows and readCols give the source's size). A delimited source
// is read twice. Throws ConversionError, or the source's HostError when it cannot be read.
SourceGrid readTextGrid(ByteSource& source, const ProgressReport& progress);
SourceGrid readTextGrid(std::string_view text);

// Whether the raster library's `format` (its long name) is a text format whose values
// checkRasterText checks: ZMap Plus grids, ISG geoid grids, GXF grids, R objects in ASCII, USGS
// ASCII DEMs.
bool checksRasterText(const std::string& format);
// Every word after such a source's header a finite number by the converter's rules (a ZMap
// value without a point refused where the header gives implied decimals), exactly `count` of
// them; throws ConversionError naming the line and field.
void checkRasterText(ByteSource& source, const std::string& format, std::uint64_t count);

// The size a rows x cols grid is reduced to: the largest within `limit` values that keeps its
// proportions (rows and cols themselves when they fit), never fewer than 2 rows or 2 columns
// where the source has them.
GridSize reducedSize(std::size_t rows, std::size_t cols, std::size_t limit = kMostGridValues);

// The grid reduced to `size` by block averages (see BlockAverager).
SourceGrid reduceGrid(const SourceGrid& grid, GridSize size);

// A raster's values collected as they are read, reduced to the size limit on the way.
class RasterCollector {
 public:
  explicit RasterCollector(ProgressReport progress) : progress_(std::move(progress)) {}
  // The raster's size and format, once, the value that marks a missing one (NaN: none but NaN),
  // and the scale and offset that make a stored value the value meant (applied to each block's
  // mean); returns the size it is reduced to.
  GridSize begin(std::size_t rows, std::size_t cols, std::string format, double noData,
                 double scale = 1, double offset = 0);
  // Rows as they were read (see BlockAverager::addRows), from several threads at once where
  // they fall in different rows of the reduced grid.
  void addRows(const RasterRows& rows);
  // Throws ConversionError when no raster was begun or it holds an infinite value.
  SourceGrid result() const;

 private:
  ProgressReport progress_;
  std::optional<BlockAverager> averager_;
  std::string format_;
  std::size_t rows_ = 0;
  double noData_ = 0;
  double scale_ = 1;
  double offset_ = 0;
  std::atomic<std::size_t> rowsRead_{0};
  std::mutex reporting_;  // the progress is reported by one thread at a time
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
