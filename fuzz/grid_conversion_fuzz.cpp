// Fuzzes the converter's text formats: any bytes either convert to a grid file within the size
// limit or are refused with a reason, without a crash, a hang or unbounded memory.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "grid/grid_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gridlevs;
  if (size == 0) return 0;
  // The first byte picks whether and how the values are rescaled.
  const int levels = data[0] % 4 == 0 ? 0 : data[0] % 50 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    const SourceGrid grid = readTextGrid(text);
    if (grid.values.size() != grid.rows * grid.cols) __builtin_trap();
    const GridSize reduced = reducedSize(grid.rows, grid.cols);
    if (reduced.rows * reduced.cols > kMostGridValues) __builtin_trap();
    const GridFile file = writeGridFile(reduceGrid(grid, reduced),
                                        levels == 0 ? std::nullopt : std::optional(levels));
    if (file.text.find('\n') != file.text.find("\r\n") + 1) __builtin_trap();
  } catch (const ConversionError&) {
  }
  return 0;
}
