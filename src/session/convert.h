// The --convert path: a grid in another format read, reduced to the size limit when larger, and
// written as a grid file.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "grid/grid_conversion.h"

namespace gridlevs {

// Reads a raster of any format the host's raster library knows, reduced to the size limit as it
// is read (readRows and readCols then give its size); throws ConversionError.
using RasterReader = std::function<SourceGrid(const std::string& path)>;

// Opens a written grid file by its name as the program's dialogue would and loads it; returns
// the report line when that fails, empty when it loads.
using ReadBack = std::function<std::string(const std::string& path)>;

struct ConvertRequest {
  std::string source;       // "-": standard input (the text formats)
  std::string destination;  // "-": standard output
  std::optional<int> levels;
  ReadBack readBack;  // may be empty
};

// Text formats are read here; anything else goes to `readRaster` (empty when the program was
// built without one). Writes what was done to `err`, a line each; returns 0, or 1 with the
// reason on `err` when nothing could be written.
int runConvert(const ConvertRequest& request, const RasterReader& readRaster, std::FILE* out,
               std::FILE* err);

}  // namespace gridlevs
