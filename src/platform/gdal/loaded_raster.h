// The raster module as the program sees it: loaded from beside the program or from the library
// folder it was installed with, the first time a raster is to be read.
#pragma once

#include <string>

#include "platform/gdal/raster_module.h"

namespace gridlevs {

// Whether this build has the raster module at all.
bool rasterModuleBuilt();

// Reads the first band of `path` through the module into `sink`; false, with the reason in
// `failure`, when the module cannot be loaded or the raster cannot be read.
bool readRasterThroughModule(const std::string& path, const RasterSink& sink, std::string& failure);

}  // namespace gridlevs
