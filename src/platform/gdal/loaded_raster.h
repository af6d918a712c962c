// The raster module as the program sees it: loaded from beside the program or from the library
// folder it was installed with, the first time a raster is to be read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/host_error.h"
#include "platform/gdal/raster_module.h"

namespace gridlevs {

// Whether this build has the raster module at all.
bool rasterModuleBuilt();

// Where the values go (see RasterSink); either may throw, which ends the reading and is thrown
// on from readRasterThroughModule. `values` is called from several threads at once.
struct RasterReceiver {
  std::function<RasterPlan(const RasterShape&)> begin;
  std::function<void(const RasterRows&)> values;
};

// Reads the first band of `path` through the module into `receiver`; throws HostError when the
// module cannot be loaded or the raster cannot be read.
void readRasterThroughModule(const std::string& path, const RasterReceiver& receiver);

}  // namespace gridlevs
