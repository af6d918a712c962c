// The converter's text formats, each read from its source as a stream and reduced as its values
// arrive (text_grid_formats.cpp, delimited_grid.cpp).
#pragma once

#include "files/byte_source.h"
#include "grid/block_averager.h"
#include "grid/grid_conversion.h"
#include "grid/text_scanner.h"

namespace gridlevs {

SourceGrid readEsriGrid(ByteSource& source, const ProgressReport& progress);
// Rows north first after `key: value` header lines; `*` or the null value missing.
SourceGrid readGrassGrid(ByteSource& source, const ProgressReport& progress);
SourceGrid readSurferGrid(ByteSource& source, const ProgressReport& progress);
// Delimited tables, and the program's own grid files. Read twice: once for the shape (rows,
// header, row names), once for the values.
SourceGrid readDelimitedGrid(ByteSource& source, const ProgressReport& progress);

// The averager's result; throws when an infinite value was added.
SourceGrid finishReduction(const BlockAverager& averager, std::string format);

// A count from a header ("nrows 20"): a whole number of at least 1 and at most 2^31 - 1.
std::size_t countOf(const std::string& key, double value);

}  // namespace gridlevs
