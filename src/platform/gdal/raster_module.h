// Rasters in the formats of GDAL (GeoTIFF, NetCDF, and every other it reads) come through a
// module of their own (gridlevs-gdal.so), loaded only by --convert, so that GDAL and the many
// libraries it brings along cost nothing at any other start. This is the table the module hands
// over to the program.
#pragma once

#include <cstddef>

namespace gridlevs {

inline constexpr int kRasterModuleVersion = 2;
inline constexpr char kRasterModuleFile[] = "gridlevs-gdal.so";
inline constexpr char kRasterModuleEntry[] = "gridlevsRasterModule";

inline constexpr std::size_t kRasterFailureSize = 512;

// Where the module hands the first band of a raster, in plain C terms: GDAL brings the shared
// C++ runtime into the process, the program has its own copy linked in. Rows come one at a
// time, so that a raster far larger than memory can still be reduced.
struct RasterSink {
  void* context = nullptr;
  // The raster's size and the driver's long name, once, before any row.
  void (*begin)(void* context, std::size_t rows, std::size_t cols, const char* format) = nullptr;
  // Each row, from the top (north) row down: cols values, NaN where the band has no data.
  void (*row)(void* context, std::size_t row, const float* values) = nullptr;
};

struct RasterModule {
  int version = 0;  // kRasterModuleVersion of the module's build
  // Zero when the whole raster was read; otherwise `failure` (kRasterFailureSize bytes) says why.
  int (*read)(const char* path, const RasterSink* sink, char* failure) = nullptr;
};

}  // namespace gridlevs

extern "C" const gridlevs::RasterModule* gridlevsRasterModule();
