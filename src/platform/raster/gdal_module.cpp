// The raster module: the first band of anything GDAL opens, north row first, its no-data value
// and NaN made NaN.
#include <gdal.h>

#include <cmath>
#include <limits>
#include <mutex>

#include "platform/raster/raster_module.h"

namespace gridlevs {
namespace {

bool readRaster(const char* path, RasterValues& raster, std::string& failure) {
  static std::once_flag registered;
  std::call_once(registered, [] {
    CPLSetErrorHandler(CPLQuietErrorHandler);
    GDALAllRegister();
  });
  CPLErrorReset();
  GDALDatasetH dataset = GDALOpen(path, GA_ReadOnly);
  if (dataset == nullptr) {
    const char* reason = CPLGetLastErrorMsg();
    failure = reason != nullptr && *reason != '\0' ? reason : "GDAL cannot open it";
    return false;
  }
  struct Closer {
    GDALDatasetH dataset;
    ~Closer() { GDALClose(dataset); }
  } closer{dataset};

  if (GDALGetRasterCount(dataset) < 1) {
    failure = "no raster band (a NetCDF file may name its variable: NETCDF:file.nc:name)";
    return false;
  }
  GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
  const int cols = GDALGetRasterXSize(dataset);
  const int rows = GDALGetRasterYSize(dataset);
  std::vector<float> values(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  if (GDALRasterIO(band, GF_Read, 0, 0, cols, rows, values.data(), cols, rows, GDT_Float32, 0, 0) !=
      CE_None) {
    failure = CPLGetLastErrorMsg();
    return false;
  }
  int hasNoData = 0;
  const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
  const float noDataValue = static_cast<float>(noData);

  // A positive row step in the geotransform means the first row is the southern one.
  double transform[6] = {0, 1, 0, 0, 0, -1};
  const bool southFirst = GDALGetGeoTransform(dataset, transform) == CE_None && transform[5] > 0;

  raster.rows = static_cast<std::size_t>(rows);
  raster.cols = static_cast<std::size_t>(cols);
  raster.values.resize(values.size());
  raster.format = GDALGetDriverLongName(GDALGetDatasetDriver(dataset));
  const double missing = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t r = 0; r < raster.rows; ++r) {
    const std::size_t from = southFirst ? raster.rows - 1 - r : r;
    const float* in = &values[from * raster.cols];
    double* out = &raster.values[r * raster.cols];
    for (std::size_t c = 0; c < raster.cols; ++c) {
      const float v = in[c];
      out[c] = (hasNoData != 0 && v == noDataValue) || std::isnan(v) ? missing : v;
    }
  }
  return true;
}

constexpr RasterModule kModule{kRasterModuleVersion, &readRaster};

}  // namespace
}  // namespace gridlevs

extern "C" const gridlevs::RasterModule* gridlevsRasterModule() {
  return &gridlevs::kModule;
}
