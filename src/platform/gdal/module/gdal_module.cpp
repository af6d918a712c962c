// The raster module: the first band of anything GDAL opens, row by row from the north, its
// no-data value and NaN made NaN.
#include <gdal.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/gdal/raster_module.h"

namespace gridlevs {
namespace {

void say(char* failure, const char* text) {
  std::snprintf(failure, kRasterFailureSize, "%s", text != nullptr ? text : "");
}

const char* lastError(const char* otherwise) {
  const char* reason = CPLGetLastErrorMsg();
  return reason != nullptr && *reason != '\0' ? reason : otherwise;
}

int readRaster(const char* path, const RasterSink* sink, char* failure) {
  static std::once_flag registered;
  std::call_once(registered, [] {
    CPLSetErrorHandler(CPLQuietErrorHandler);
    GDALAllRegister();
  });
  CPLErrorReset();
  GDALDatasetH dataset = GDALOpen(path, GA_ReadOnly);
  if (dataset == nullptr) {
    say(failure, lastError("GDAL cannot open it"));
    return 1;
  }
  struct Closer {
    GDALDatasetH dataset;
    ~Closer() { GDALClose(dataset); }
  } closer{dataset};

  if (GDALGetRasterCount(dataset) < 1) {
    say(failure, "no raster band (a NetCDF file may name its variable: NETCDF:file.nc:name)");
    return 1;
  }
  GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
  const int cols = GDALGetRasterXSize(dataset);
  const int rows = GDALGetRasterYSize(dataset);
  int hasNoData = 0;
  const auto noData = static_cast<float>(GDALGetRasterNoDataValue(band, &hasNoData));
  // A positive row step in the geotransform means the first row is the southern one.
  double transform[6] = {0, 1, 0, 0, 0, -1};
  const bool southFirst = GDALGetGeoTransform(dataset, transform) == CE_None && transform[5] > 0;

  sink->begin(sink->context, static_cast<std::size_t>(rows), static_cast<std::size_t>(cols),
              GDALGetDriverLongName(GDALGetDatasetDriver(dataset)));
  std::vector<float> values;
  try {
    values.resize(static_cast<std::size_t>(cols));
  } catch (const std::bad_alloc&) {
    say(failure, "not enough memory for one row of the raster");
    return 1;
  }
  const float missing = std::numeric_limits<float>::quiet_NaN();
  for (int r = 0; r < rows; ++r) {
    const int from = southFirst ? rows - 1 - r : r;
    if (GDALRasterIO(band, GF_Read, 0, from, cols, 1, values.data(), cols, 1, GDT_Float32, 0, 0) !=
        CE_None) {
      say(failure, lastError("a row of the raster cannot be read"));
      return 1;
    }
    for (float& v : values) {
      if ((hasNoData != 0 && v == noData) || std::isnan(v)) v = missing;
    }
    sink->row(sink->context, static_cast<std::size_t>(r), values.data());
  }
  return 0;
}

constexpr RasterModule kModule{kRasterModuleVersion, &readRaster};

}  // namespace
}  // namespace gridlevs

extern "C" const gridlevs::RasterModule* gridlevsRasterModule() {
  return &gridlevs::kModule;
}
