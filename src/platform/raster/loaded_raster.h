// The raster module as the program sees it: loaded from beside the program or from the library
// folder it was installed with, the first time a raster is to be read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/raster/raster_module.h"

namespace gridlevs {

// Whether this build has the raster module at all.
bool rasterModuleBuilt();

// The first band of a raster: `values` row by row from the top (north) row, NaN where missing.
struct RasterValues {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::vector<double> values;
  std::string format;
};

// Reads the first band of `path` through the module; false, with the reason in `failure`, when
// the module cannot be loaded or the raster cannot be read.
bool readRasterThroughModule(const std::string& path, RasterValues& raster, std::string& failure);

}  // namespace gridlevs
