// The raster module: the first band of anything GDAL opens, with its no-data value, read block by
// block (see raster_blocks.h); a band whose row of blocks would take more than 1 GB is refused.
#include <cpl_conv.h>
#include <gdal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/gdal/gdal_names.h"
#include "platform/gdal/raster_blocks.h"
#include "platform/gdal/raster_module.h"

namespace gridlevs {
namespace {

void say(char* failure, const std::string& text) {
  std::snprintf(failure, kRasterFailureSize, "%s", text.c_str());
}

int readRaster(const char* name, const RasterSink* sink, char* failure) {
  static std::once_flag registered;
  std::call_once(registered, [] {
    CPLSetErrorHandler(CPLQuietErrorHandler);
    // A raw band of a VRT reads any file's bytes as values: never.
    CPLSetConfigOption("GDAL_VRT_ENABLE_RAWRASTERBAND", "NO");
    GDALAllRegister();
  });
  const std::string path = name;
  try {
    CPLErrorReset();
    const FileIdentity before = FileIdentity::of(path);
    GDALDatasetH dataset = GDALOpenEx(
        name, GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, nullptr, nullptr, nullptr);
    if (dataset == nullptr) {
      const std::string variable = missingVariable(path);
      say(failure, !variable.empty() ? variable : lastError(path, "GDAL cannot open it"));
      return 1;
    }
    struct Closer {
      GDALDatasetH dataset;
      ~Closer() { GDALClose(dataset); }
    } closer{dataset};

    if (hasRawVrtBand(dataset)) {
      say(failure,
          "a virtual raster (VRT) with a raw band, which would read another file's bytes as "
          "values: refused");
      return 1;
    }
    if (GDALGetRasterCount(dataset) < 1) {
      const std::string several = severalVariables(dataset, path);
      say(failure, !several.empty() ? several : "no raster band");
      return 1;
    }
    BandSource b;
    b.path = path;
    b.band = GDALGetRasterBand(dataset, 1);
    b.cols = static_cast<std::size_t>(GDALGetRasterXSize(dataset));
    b.rows = static_cast<std::size_t>(GDALGetRasterYSize(dataset));
    // Only GeoTIFF's reading is known to be safe in several datasets of a file at once.
    b.threaded = std::string(GDALGetDriverShortName(GDALGetDatasetDriver(dataset))) == "GTiff";
    // Further threads open the file by its name again: only where the name named the same file
    // before and after this opening, so that the dataset is that file.
    b.identity = FileIdentity::of(path);
    b.threaded = b.threaded && before.known && b.identity == before;
    RasterShape shape;
    shape.rows = b.rows;
    shape.cols = b.cols;
    shape.format = GDALGetDriverLongName(GDALGetDatasetDriver(dataset));
    int hasNoData = 0;
    shape.noData = GDALGetRasterNoDataValue(b.band, &hasNoData);
    if (hasNoData == 0) shape.noData = std::numeric_limits<double>::quiet_NaN();
    const GDALDataType type = GDALGetRasterDataType(b.band);
    if (GDALDataTypeIsComplex(type) != 0) {
      say(failure, std::string("its band holds complex numbers (") + GDALGetDataTypeName(type) +
                       "), which have no one value to draw");
      return 1;
    }
    int hasScale = 0, hasOffset = 0;
    const double scale = GDALGetRasterScale(b.band, &hasScale);
    const double offset = GDALGetRasterOffset(b.band, &hasOffset);
    if (hasScale != 0) shape.scale = scale;
    if (hasOffset != 0) shape.offset = offset;
    // Values are compared as the band's type holds them: a Float32 band's no-data value as a
    // single.
    if (!std::isnan(shape.noData) && type == GDT_Float32) {
      shape.noData = static_cast<float>(shape.noData);
    }
    // A positive row step in the geotransform means the first row is the southern one.
    double transform[6] = {0, 1, 0, 0, 0, -1};
    b.southFirst = GDALGetGeoTransform(dataset, transform) == CE_None && transform[5] > 0;
    if (b.rows == 0 || b.cols == 0) {
      say(failure, "the raster has no values");
      return 1;
    }
    RasterPlan plan;
    if (sink->begin(sink->context, &shape, &plan) != 0) {
      failure[0] = '\0';
      return 1;
    }
    plan.reducedRows = std::clamp<std::size_t>(plan.reducedRows, 1, b.rows);
    plan.reducedCols = std::clamp<std::size_t>(plan.reducedCols, 1, b.cols);
    bool stopped = false;
    const std::string problem = readBlocks(b, plan, sink, stopped);
    if (stopped) {
      failure[0] = '\0';
      return 1;
    }
    if (!problem.empty()) {
      say(failure, problem);
      return 1;
    }
    return 0;
  } catch (const std::bad_alloc&) {
    say(failure, "not enough memory");
  } catch (const std::exception& error) {
    say(failure, error.what());
  }
  return 1;
}

constexpr RasterModule kModule{kRasterModuleVersion, &readRaster};

}  // namespace
}  // namespace gridlevs

extern "C" const gridlevs::RasterModule* gridlevsRasterModule() {
  return &gridlevs::kModule;
}
