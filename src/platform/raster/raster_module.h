// Rasters in the formats of GDAL (GeoTIFF, NetCDF, and every other it reads) come through a
// module of their own (gridlevs-gdal.so), loaded only by --convert, so that GDAL and the many
// libraries it brings along cost nothing at any other start. This is the table the module hands
// over to the program.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace gridlevs {

inline constexpr int kRasterModuleVersion = 1;
inline constexpr char kRasterModuleFile[] = "gridlevs-gdal.so";
inline constexpr char kRasterModuleEntry[] = "gridlevsRasterModule";

// The first band of a raster: `values` row by row from the top (north) row, NaN where the band
// has no data.
struct RasterValues {
  std::size_t rows = 0;
  std::size_t cols = 0;
  std::vector<double> values;
  std::string format;  // the driver's long name
};

struct RasterModule {
  int version = 0;  // kRasterModuleVersion of the module's build
  // False, with the reason in `failure`, when the raster cannot be read.
  bool (*read)(const char* path, RasterValues& raster, std::string& failure) = nullptr;
};

}  // namespace gridlevs

extern "C" const gridlevs::RasterModule* gridlevsRasterModule();
