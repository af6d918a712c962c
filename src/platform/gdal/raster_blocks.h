// The raster module's reading of a band: one pass over the file in its own layout of blocks
// (strips or tiles), each block read as the file holds it, straight into the memory handed to
// the program, by several threads where the file is a GeoTIFF large enough to pay for them.
#pragma once

#include <gdal.h>

#include <cstddef>
#include <string>

#include "platform/gdal/raster_module.h"

namespace gridlevs {

// Which file a name named when it was looked at: a further thread reads a share only from the
// file the first one opened, never from one put in its place meanwhile.
struct FileIdentity {
  bool known = false;
  unsigned long long device = 0, inode = 0, size = 0;
  long long modifiedSeconds = 0, modifiedNanoseconds = 0;

  static FileIdentity of(const std::string& path);
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct BandSource {
  std::string path;       // opened again by each further thread, as a dataset of its own
  FileIdentity identity;  // the file's when the first dataset was opened
  GDALRasterBandH band = nullptr;
  std::size_t rows = 0;
  std::size_t cols = 0;
  bool southFirst = false;  // the file's first row is the southern one
  bool threaded = false;    // several datasets of the file may be read at once (GeoTIFF)
};

// Reads the band into the sink within `plan`; the failure, or empty (then `stopped` says
// whether the sink stopped the reading).
std::string readBlocks(const BandSource& source, const RasterPlan& plan, const RasterSink* sink,
                       bool& stopped);

}  // namespace gridlevs
