// The raster module: the first band of anything GDAL opens, in double precision, a window at a
// time from the north, its no-data value and NaN made NaN. GDAL's block cache is kept to what
// one row of the band's blocks needs; a band whose blocks cannot be read so is refused.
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
#include "platform/gdal/raster_module.h"

namespace gridlevs {
namespace {

// The most bytes of values read at once, and the most GDAL's cache may hold.
constexpr std::size_t kWindowBytes = std::size_t{16} << 20;
constexpr std::size_t kMostCacheBytes = std::size_t{1} << 30;

void say(char* failure, const std::string& text) {
  std::snprintf(failure, kRasterFailureSize, "%s", text.c_str());
}

// GDAL's last message, with a leading "PATH: " taken off (the program names the file itself).
std::string lastError(const std::string& path, const char* otherwise) {
  const char* reason = CPLGetLastErrorMsg();
  std::string text = reason != nullptr && *reason != '\0' ? reason : otherwise;
  if (text.starts_with(path + ": ")) text.erase(0, path.size() + 2);
  if (text.find("not recognized as a supported file format") != std::string::npos) {
    return "neither a text grid nor a raster GDAL reads";
  }
  return text;
}

struct Band {
  GDALRasterBandH band;
  std::size_t rows, cols;
  bool southFirst;
  bool hasNoData;
  double noData;
};

// Reads the band window by window into the sink; the failure, or empty.
std::string readWindows(const Band& b, const RasterSink* sink, std::size_t reducedCols,
                        const std::string& path, bool& stopped) {
  int blockCols = 0, blockRows = 0;
  GDALGetBlockSize(b.band, &blockCols, &blockRows);
  blockCols = std::max(blockCols, 1);
  blockRows = std::max(blockRows, 1);
  const std::size_t typeBytes = static_cast<std::size_t>(
      std::max(GDALGetDataTypeSizeBytes(GDALGetRasterDataType(b.band)), 1));
  // One row of blocks must fit in the cache.
  const double blockRowBytes = static_cast<double>(blockRows) * typeBytes *
                               std::ceil(static_cast<double>(b.cols) / blockCols) * blockCols;
  if (blockRowBytes > static_cast<double>(kMostCacheBytes)) {
    return "its blocks of " + std::to_string(blockCols) + " x " + std::to_string(blockRows) +
           " values make a row of blocks of " +
           std::to_string(static_cast<long long>(blockRowBytes / (1 << 20))) +
           " MB, more than the converter reads at once (1024 MB)";
  }
  GDALSetCacheMax64(std::max<GIntBig>(static_cast<GIntBig>(2 * blockRowBytes), GIntBig{16} << 20));

  // Windows of whole rows where a row fits, else strips of whole blocks of the reduced grid,
  // one row high.
  const std::size_t most = kWindowBytes / sizeof(double);
  std::size_t height = std::clamp<std::size_t>(most / b.cols, 1, b.rows);
  std::vector<std::size_t> edges{0};
  if (b.cols <= most) {
    edges.push_back(b.cols);
  } else {
    for (std::size_t t = 1; t <= reducedCols; ++t) {
      const auto edgeOf = [&](std::size_t k) {
        return k >= reducedCols ? b.cols : (k * b.cols + reducedCols - 1) / reducedCols;
      };
      if (t == reducedCols || edgeOf(t + 1) - edges.back() > most) edges.push_back(edgeOf(t));
    }
  }
  std::vector<double> window;
  const double missing = std::numeric_limits<double>::quiet_NaN();
  for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
    const std::size_t firstCol = edges[e];
    const std::size_t width = edges[e + 1] - firstCol;
    if (window.size() < width * height) window.resize(width * height);
    for (std::size_t top = 0; top < b.rows; top += height) {
      const std::size_t h = std::min(height, b.rows - top);
      const std::size_t fileTop = b.southFirst ? b.rows - top - h : top;
      if (GDALRasterIO(b.band, GF_Read, static_cast<int>(firstCol), static_cast<int>(fileTop),
                       static_cast<int>(width), static_cast<int>(h), window.data(),
                       static_cast<int>(width), static_cast<int>(h), GDT_Float64, 0,
                       0) != CE_None) {
        return lastError(path, "a part of the raster cannot be read");
      }
      for (std::size_t i = 0; i < width * h; ++i) {
        if (b.hasNoData && window[i] == b.noData) window[i] = missing;
      }
      for (std::size_t r = 0; r < h; ++r) {
        const std::size_t inWindow = b.southFirst ? h - 1 - r : r;
        if (sink->values(sink->context, top + r, firstCol, width, &window[inWindow * width]) != 0) {
          stopped = true;
          return {};
        }
      }
    }
  }
  return {};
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
    Band b{};
    b.band = GDALGetRasterBand(dataset, 1);
    b.cols = static_cast<std::size_t>(GDALGetRasterXSize(dataset));
    b.rows = static_cast<std::size_t>(GDALGetRasterYSize(dataset));
    int hasNoData = 0;
    b.noData = GDALGetRasterNoDataValue(b.band, &hasNoData);
    b.hasNoData = hasNoData != 0 && !std::isnan(b.noData);
    // Values come as the band's type holds them: a Float32 band's no-data value as a single.
    if (b.hasNoData && GDALGetRasterDataType(b.band) == GDT_Float32) {
      b.noData = static_cast<float>(b.noData);
    }
    // A positive row step in the geotransform means the first row is the southern one.
    double transform[6] = {0, 1, 0, 0, 0, -1};
    b.southFirst = GDALGetGeoTransform(dataset, transform) == CE_None && transform[5] > 0;
    if (b.rows == 0 || b.cols == 0) {
      say(failure, "the raster has no values");
      return 1;
    }
    std::size_t reducedCols = 0;
    if (sink->begin(sink->context, b.rows, b.cols,
                    GDALGetDriverLongName(GDALGetDatasetDriver(dataset)), &reducedCols) != 0) {
      failure[0] = '\0';
      return 1;
    }
    bool stopped = false;
    const std::string problem =
        readWindows(b, sink, std::max<std::size_t>(reducedCols, 1), path, stopped);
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
