// The loaded grid: the six header numbers and the single-precision values, row 0 at the bottom
// of the map and column 0 at the left.
#pragma once

#include <cstddef>
#include <vector>

namespace gridlevs {

struct GridHeader {
  float rows = 0;
  float cols = 0;
  float levelHigh = 0;
  float levelLow = 0;
  float headerValue5 = 0;
  float headerValue6 = 0;
};

class Grid {
 public:
  // All values 0; indices run 0..rowBound and 0..columnBound (both >= 0).
  Grid(GridHeader header, int rowBound, int columnBound)
      : header_(header),
        rowBound_(rowBound),
        columnBound_(columnBound),
        values_(static_cast<std::size_t>(rowBound + 1) *
                static_cast<std::size_t>(columnBound + 1)) {}

  const GridHeader& header() const { return header_; }
  int rowBound() const { return rowBound_; }
  int columnBound() const { return columnBound_; }

  float value(int row, int col) const { return values_[index(row, col)]; }
  void setValue(int row, int col, float value) { values_[index(row, col)] = value; }

 private:
  std::size_t index(int row, int col) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columnBound_ + 1) +
           static_cast<std::size_t>(col);
  }

  GridHeader header_;
  int rowBound_;
  int columnBound_;
  std::vector<float> values_;
};

}  // namespace gridlevs
