// The raster module: the first band of anything GDAL opens, north row first, its no-data value
// and NaN made NaN.
#include <gdal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

#include "platform/raster/raster_module.h"

namespace gridlevs {
namespace {

// N is deduced from the array itself, so a text longer than the field is cut and still ends in a
// zero byte; null becomes an empty text.
template <std::size_t N>
void say(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text != nullptr ? text : "");
}

int readRaster(const char* path, RasterResult* result) {
  static std::once_flag registered;
  // Drivers are registered once per process, at the first read, and the quiet handler keeps GDAL
  // from printing its errors over the terminal.
  std::call_once(registered, [] {
    CPLSetErrorHandler(CPLQuietErrorHandler);
    GDALAllRegister();
  });
  // Clears any earlier error, so that a message fetched below belongs to this call.
  CPLErrorReset();
  GDALDatasetH dataset = GDALOpen(path, GA_ReadOnly);
  if (dataset == nullptr) {
    const char* reason = CPLGetLastErrorMsg();
    say(result->failure, reason != nullptr && *reason != '\0' ? reason : "GDAL cannot open it");
    return 1;
  }
  // Closes the dataset on every return below, and also when allocating `values` throws.
  struct Closer {
    GDALDatasetH dataset;
    ~Closer() { GDALClose(dataset); }
  } closer{dataset};

  if (GDALGetRasterCount(dataset) < 1) {
    say(result->failure,
        "no raster band (a NetCDF file may name its variable: NETCDF:file.nc:name)");
    return 1;
  }
  GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
  const int cols = GDALGetRasterXSize(dataset);
  const int rows = GDALGetRasterYSize(dataset);
  const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
  std::vector<float> values(count);
  if (GDALRasterIO(band, GF_Read, 0, 0, cols, rows, values.data(), cols, rows, GDT_Float32, 0, 0) !=
      CE_None) {
    say(result->failure, CPLGetLastErrorMsg());
    return 1;
  }
  int hasNoData = 0;
  const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
  // The band was read as float, so the no-data value is rounded the same way: -9999.9 as a double
  // would never equal its float.
  const float noDataValue = static_cast<float>(noData);

  // A positive row step in the geotransform means the first row is the southern one.
  double transform[6] = {0, 1, 0, 0, 0, -1};
  const bool southFirst = GDALGetGeoTransform(dataset, transform) == CE_None && transform[5] > 0;

  auto* out = static_cast<double*>(std::malloc(count * sizeof(double)));
  if (out == nullptr) {
    say(result->failure, "not enough memory for the raster");
    return 1;
  }
  // The result's size and values are set only after the last failure exit, so a failed read leaves
  // them untouched and gives the caller nothing to free.
  result->rows = static_cast<std::size_t>(rows);
  result->cols = static_cast<std::size_t>(cols);
  result->values = out;
  say(result->format, GDALGetDriverLongName(GDALGetDatasetDriver(dataset)));
  const double missing = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t r = 0; r < result->rows; ++r) {
    // Turns a south-first raster over: of 3 rows, output row 0 comes from row 2.
    const std::size_t from = southFirst ? result->rows - 1 - r : r;
    const float* in = &values[from * result->cols];
    double* row = &out[r * result->cols];
    for (std::size_t c = 0; c < result->cols; ++c) {
      const float v = in[c];
      // NaN equals nothing, itself included, so a NaN no-data value is caught by isnan and not by
      // the comparison.
      row[c] = (hasNoData != 0 && v == noDataValue) || std::isnan(v) ? missing : v;
    }
  }
  return 0;
}

constexpr RasterModule kModule{kRasterModuleVersion, &readRaster};

}  // namespace
}  // namespace gridlevs

// C linkage keeps the name unmangled, so it can be looked up as the plain string in
// kRasterModuleEntry.
extern "C" const gridlevs::RasterModule* gridlevsRasterModule() {
  return &gridlevs::kModule;
}
