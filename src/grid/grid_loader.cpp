#include "grid/grid_loader.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "base/arithmetic.h"
#include "base/run_time_error.h"
#include "grid/field_reader.h"

namespace gridlevs {
namespace {

// The values, row by row from the last. A function of its own, with nothing to destroy should a
// read fail: where errors are JavaScript exceptions (WebAssembly) a call that may throw with
// objects to destroy behind it goes through a trampoline, and here that would be every value.
[[gnu::noinline]] void readValues(FieldReader& reader, Grid& grid, const GridHeader& header,
                                  const int* columns, std::size_t columnCount) {
  for (float r = toSingle(static_cast<Extended>(header.rows) - 1); r >= 0;
       r = toSingle(static_cast<Extended>(r) - 1)) {
    const int row = toInt16(r);  // r stays within 0 .. the row bound: this cannot fail
    for (std::size_t c = 0; c < columnCount; ++c) {
      grid.setValue(row, columns[c], reader.readSingle());
    }
  }
}

}  // namespace

Grid loadGrid(FieldReader& reader) {
  GridHeader header;
  header.rows = reader.readSingle();
  header.cols = reader.readSingle();
  header.levelHigh = reader.readSingle();
  header.levelLow = reader.readSingle();
  header.headerValue5 = reader.readSingle();
  header.headerValue6 = reader.readSingle();

  // Both bounds are converted before either is checked, as the array's declaration would.
  const int rowBound = toInt16(static_cast<Extended>(header.rows) - 1);
  const int columnBound = toInt16(static_cast<Extended>(header.cols) - 1);
  if (rowBound < 0 || columnBound < 0) raiseError(errors::kSubscriptOutOfRange);
  // Counted in 64 bits: the largest bounds give 2^32 bytes, beyond a 32-bit size.
  const std::uint64_t bytes = static_cast<std::uint64_t>(rowBound + 1) *
                              static_cast<std::uint64_t>(columnBound + 1) * sizeof(float);
  if (bytes > kMaxGridBytes) raiseError(errors::kSubscriptOutOfRange);

  std::optional<Grid> grid;
  try {
    grid.emplace(header, rowBound, columnBound);
  } catch (const std::bad_alloc&) {
    raiseError(errors::kOutOfMemory);
  }

  // The counters are single-precision values, as in the file's own terms: fractional rows or
  // cols step through fractional indices, each rounded to the nearest integer when stored.
  // The column counter runs through the same values in every row: its indices are worked out
  // once (c stays within 0 .. the column bound, so neither step can fail).
  std::vector<int> columns;
  const float limit = toSingle(static_cast<Extended>(header.cols) - 1);
  for (float c = 0; c <= limit; c = toSingle(static_cast<Extended>(c) + 1)) {
    columns.push_back(toInt16(c));
  }
  readValues(reader, *grid, header, columns.data(), columns.size());
  return std::move(*grid);
}

}  // namespace gridlevs
