// Rasters in the formats of GDAL (GeoTIFF, NetCDF, and every other it reads) come through a
// module of their own (gridlevs-gdal.so), loaded only by --convert, so that GDAL and the many
// libraries it brings along cost nothing at any other start. This is the table the module hands
// over to the program.
#pragma once

#include <cstddef>

namespace gridlevs {

inline constexpr int kRasterModuleVersion = 3;
inline constexpr char kRasterModuleFile[] = "gridlevs-gdal.so";
inline constexpr char kRasterModuleEntry[] = "gridlevsRasterModule";

inline constexpr std::size_t kRasterFailureSize = 1024;

// Where the module hands the first band of a raster, in plain C terms: GDAL brings the shared
// C++ runtime into the process, the program has its own copy linked in, so nothing thrown may
// cross. Values come a window at a time, so that a raster far larger than memory can still be
// reduced.
struct RasterSink {
  void* context = nullptr;
  // The raster's size and the driver's long name, once, before any value. The program answers
  // with the number of columns it reduces to, so that windows narrower than the raster can be
  // cut at the edges of its blocks: values of one block then come row by row, each row from
  // west to east. Nonzero: stop (the program knows why).
  int (*begin)(void* context, std::size_t rows, std::size_t cols, const char* format,
               std::size_t* reducedCols) = nullptr;
  // `count` values of row `row` (from the top, north, row) from column `firstCol` on, in double
  // precision, NaN where the band has no data. Rows of a window come from the top down, the
  // windows of a row from west to east. Nonzero: stop.
  int (*values)(void* context, std::size_t row, std::size_t firstCol, std::size_t count,
                const double* values) = nullptr;
};

struct RasterModule {
  int version = 0;  // kRasterModuleVersion of the module's build
  // Zero when the whole raster was read; otherwise `failure` (kRasterFailureSize bytes) says
  // why, or is empty when the sink stopped the reading.
  int (*read)(const char* path, const RasterSink* sink, char* failure) = nullptr;
};

}  // namespace gridlevs

extern "C" const gridlevs::RasterModule* gridlevsRasterModule();
