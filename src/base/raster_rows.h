// Rows of a raster's values as they lie in the memory they were read into, in the raster's own
// type: what the raster module reads and the converter's block averages take, with no copy or
// conversion between them. Plain data, so that it can cross the module's C interface.
#pragma once

#include <cstddef>

namespace gridlevs {

enum class RasterType : int { kUInt8, kInt8, kUInt16, kInt16, kUInt32, kInt32, kFloat32, kFloat64 };

// `count` values of a row from column `firstCol` on, for each of the rows: the first (northern)
// row's first value at `first`, each next row's `rowStep` bytes on (negative where the rows lie
// south first).
struct RasterPiece {
  std::size_t firstCol = 0;
  std::size_t count = 0;
  const void* first = nullptr;
  std::ptrdiff_t rowStep = 0;
};

// Rows `row` ... row + rows - 1 (from the north), each made of the pieces from west to east,
// which cover the whole row.
struct RasterRows {
  std::size_t row = 0;
  std::size_t rows = 0;
  RasterType type = RasterType::kFloat64;
  const RasterPiece* pieces = nullptr;
  std::size_t pieceCount = 0;
};

}  // namespace gridlevs
