// A raster's rows as they were read (its own type, in pieces of its blocks, maybe south first)
// average to the very values the same rows added whole one by one give.
#include "grid/block_averager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "grid/grid_conversion.h"

namespace gridlevs {
namespace {

constexpr std::size_t kRows = 37, kCols = 53;
constexpr GridSize kReduced{5, 7};

template <typename Value>
struct Raster {
  std::vector<Value> values;  // north row first
  double noData = std::numeric_limits<double>::quiet_NaN();
};

// The reference: each row as doubles, no-data made NaN, added whole.
template <typename Value>
BlockAverager addedWhole(const Raster<Value>& raster) {
  BlockAverager averager(kRows, kCols, kReduced);
  std::vector<double> row(kCols);
  for (std::size_t r = 0; r < kRows; ++r) {
    for (std::size_t c = 0; c < kCols; ++c) {
      const double v = static_cast<double>(raster.values[r * kCols + c]);
      row[c] = v == raster.noData ? std::numeric_limits<double>::quiet_NaN() : v;
    }
    averager.add(r, 0, row.data(), kCols);
  }
  return averager;
}

// As the raster module hands them: blocks of 8 x 6 values, a chunk of two rows of blocks at a
// time, the blocks of each column of them one below the other; the file's rows south first
// when `southFirst`.
template <typename Value>
BlockAverager addedAsRead(const Raster<Value>& raster, RasterType type, bool southFirst) {
  constexpr std::size_t kBlockCols = 8, kChunkRows = 12;
  constexpr std::size_t kAcross = (kCols + kBlockCols - 1) / kBlockCols;
  BlockAverager averager(kRows, kCols, kReduced);
  for (std::size_t top = 0; top < kRows; top += kChunkRows) {
    const std::size_t rows = std::min(kChunkRows, kRows - top);
    // File rows [fileTop, fileTop + rows) hold north rows [top, top + rows).
    std::vector<Value> chunk(kAcross * kChunkRows * kBlockCols);
    std::vector<RasterPiece> pieces(kAcross);
    for (std::size_t p = 0; p < kAcross; ++p) {
      Value* const column = &chunk[p * kChunkRows * kBlockCols];
      for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t fileRow = southFirst ? rows - 1 - r : r;
        for (std::size_t c = p * kBlockCols; c < std::min(kCols, (p + 1) * kBlockCols); ++c) {
          column[fileRow * kBlockCols + c - p * kBlockCols] = raster.values[(top + r) * kCols + c];
        }
      }
      const auto step = static_cast<std::ptrdiff_t>(kBlockCols * sizeof(Value));
      pieces[p] = {p * kBlockCols, std::min(kBlockCols, kCols - p * kBlockCols),
                   column + (southFirst ? (rows - 1) * kBlockCols : 0), southFirst ? -step : step};
    }
    averager.addRows({top, rows, type, pieces.data(), pieces.size()}, raster.noData);
  }
  return averager;
}

template <typename Value>
void expectSameAverages(const Raster<Value>& raster, RasterType type, const char* name) {
  const BlockAverager whole = addedWhole(raster);
  const SourceGrid expected = whole.result("t");
  std::size_t expectedRow = 0, expectedCol = 0;
  const bool expectedInfinite = whole.infiniteValue(expectedRow, expectedCol);
  for (const bool southFirst : {false, true}) {
    const BlockAverager read = addedAsRead(raster, type, southFirst);
    const SourceGrid got = read.result("t");
    ASSERT_EQ(got.values.size(), expected.values.size());
    EXPECT_EQ(std::memcmp(got.values.data(), expected.values.data(),
                          expected.values.size() * sizeof(double)),
              0)
        << name << (southFirst ? ", south first" : "");
    std::size_t row = 0, col = 0;
    EXPECT_EQ(read.infiniteValue(row, col), expectedInfinite) << name;
    EXPECT_EQ(row, expectedRow) << name;
    EXPECT_EQ(col, expectedCol) << name;
  }
}

TEST(BlockAverager, RowsAsReadAverageAsTheSameRowsAddedWhole) {
  std::mt19937 random(11);
  Raster<std::int16_t> whole{{}, -7};
  Raster<std::uint8_t> bytes{{}, 255};
  Raster<float> singles;
  Raster<double> huge;  // sums beyond the double range, and two infinite values
  for (std::size_t i = 0; i < kRows * kCols; ++i) {
    whole.values.push_back(static_cast<std::int16_t>(random() % 2001) - 1000);
    if (i % 17 == 3) whole.values.back() = -7;
    bytes.values.push_back(static_cast<std::uint8_t>(random()));
    singles.values.push_back(std::ldexp(static_cast<float>(random() % 100000), -7) - 300.0F);
    if (i % 13 == 5) singles.values.back() = std::numeric_limits<float>::quiet_NaN();
    huge.values.push_back(static_cast<double>(random() % 1000) * 1e305);
  }
  huge.values[20 * kCols + 40] = std::numeric_limits<double>::infinity();
  huge.values[30 * kCols + 2] = -std::numeric_limits<double>::infinity();
  singles.noData = singles.values[100];
  expectSameAverages(whole, RasterType::kInt16, "Int16");
  expectSameAverages(bytes, RasterType::kUInt8, "Byte");
  expectSameAverages(singles, RasterType::kFloat32, "Float32");
  expectSameAverages(huge, RasterType::kFloat64, "Float64");
  std::size_t row = 0, col = 0;
  ASSERT_TRUE(addedWhole(huge).infiniteValue(row, col));
  EXPECT_EQ(row * kCols + col, 20 * kCols + 40);
}

}  // namespace
}  // namespace gridlevs
