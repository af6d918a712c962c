// Rasters in the formats of GDAL (GeoTIFF, NetCDF, and every other it reads) come through a
// module of their own (gridlevs-gdal.so), loaded only by --convert, so that GDAL and the many
// libraries it brings along cost nothing at any other start. This is the table the module hands
// over to the program.
#pragma once

#include <cstddef>

#include "base/raster_rows.h"

namespace gridlevs {

inline constexpr int kRasterModuleVersion = 5;
inline constexpr char kRasterModuleFile[] = "gridlevs-gdal.so";
inline constexpr char kRasterModuleEntry[] = "gridlevsRasterModule";

inline constexpr std::size_t kRasterFailureSize = 1024;

// What the module tells of the raster before any value.
struct RasterShape {
  std::size_t rows = 0;
  std::size_t cols = 0;
  const char* format = nullptr;  // the driver's long name
  double noData = 0;             // the value that marks a missing one; NaN: none but NaN
  // The band's values are scale x stored + offset (1 and 0 where it gives none).
  double scale = 1;
  double offset = 0;
};

// What the program answers: the size it reduces to, and how many threads the module may read
// with (each then reads the source rows of whole rows of the reduced grid).
struct RasterPlan {
  std::size_t reducedRows = 1;
  std::size_t reducedCols = 1;
  unsigned threads = 1;
};

// Where the module hands the first band of a raster, in plain C terms: GDAL brings the shared
// C++ runtime into the process, the program has its own copy linked in, so nothing thrown may
// cross. Values come as GDAL's blocks hold them, a few rows of blocks at a time, so that a
// raster far larger than memory can still be reduced.
struct RasterSink {
  void* context = nullptr;
  // Once, before any value. Nonzero: stop (the program knows why).
  int (*begin)(void* context, const RasterShape* shape, RasterPlan* plan) = nullptr;
  // Rows of the band as read (see RasterRows), in the band's own type, rows numbered from the
  // north. A thread's calls come from the north down; calls from several threads at once hold
  // rows of different reduced rows. Nonzero: stop.
  int (*values)(void* context, const RasterRows* rows) = nullptr;
};

struct RasterModule {
  int version = 0;  // kRasterModuleVersion of the module's build
  // Zero when the whole raster was read; otherwise `failure` (kRasterFailureSize bytes) says
  // why, or is empty when the sink stopped the reading.
  int (*read)(const char* path, const RasterSink* sink, char* failure) = nullptr;
};

}  // namespace gridlevs

extern "C" const gridlevs::RasterModule* gridlevsRasterModule();
