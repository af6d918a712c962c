// Rasters in the formats of GDAL (GeoTIFF, NetCDF, and every other it reads) come through a
// module of their own (gridlevs-gdal.so), loaded only by --convert, so that GDAL and the many
// libraries it brings along cost nothing at any other start. This is the table the module hands
// over to the program.
#pragma once

#include <cstddef>

namespace gridlevs {

inline constexpr int kRasterModuleVersion = 1;
inline constexpr char kRasterModuleFile[] = "gridlevs-gdal.so";
inline constexpr char kRasterModuleEntry[] = "gridlevsRasterModule";

// The first band of a raster, handed over in plain C terms: GDAL brings the shared C++ runtime
// into the process, the program has its own copy linked in.
struct RasterResult {
  std::size_t rows = 0;
  std::size_t cols = 0;
  // rows x cols values row by row from the top (north) row, NaN where the band has no data;
  // allocated with malloc, released by the caller with free.
  double* values = nullptr;
  char format[128] = {};   // the driver's long name
  char failure[512] = {};  // why the raster could not be read
};

struct RasterModule {
  int version = 0;  // kRasterModuleVersion of the module's build
  // Zero when the raster was read; otherwise `failure` says why.
  int (*read)(const char* path, RasterResult* result) = nullptr;
};

}  // namespace gridlevs

extern "C" const gridlevs::RasterModule* gridlevsRasterModule();
