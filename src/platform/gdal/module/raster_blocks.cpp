#include "platform/gdal/raster_blocks.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_version.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/gdal/gdal_names.h"

namespace gridlevs {
namespace {

// The most bytes of GDAL's blocks a row of them may take, the bytes read at once by a thread (at
// least one row of blocks), and what the threads' reading may take in all.
constexpr std::size_t kMostBlockRowBytes = std::size_t{1} << 30;
constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
constexpr std::size_t kThreadsBytes = std::size_t{32} << 20;
// The most threads, and the least values for each.
constexpr unsigned kMostThreads = 8;
constexpr std::size_t kLeastThreadValues = std::size_t{1} << 20;
constexpr std::size_t kThreadAddressSpace = std::size_t{128} << 20;

// The band's type where its blocks are taken as they are; false for the rest (64-bit whole
// numbers, complex numbers), which GDAL gives in double precision.
bool ownType(GDALDataType type, RasterType& out) {
  switch (type) {
    case GDT_Byte:
      out = RasterType::kUInt8;
      return true;
#if GDAL_VERSION_NUM >= GDAL_COMPUTE_VERSION(3, 7, 0)
    case GDT_Int8:
      out = RasterType::kInt8;
      return true;
#endif
    case GDT_UInt16:
      out = RasterType::kUInt16;
      return true;
    case GDT_Int16:
      out = RasterType::kInt16;
      return true;
    case GDT_UInt32:
      out = RasterType::kUInt32;
      return true;
    case GDT_Int32:
      out = RasterType::kInt32;
      return true;
    case GDT_Float32:
      out = RasterType::kFloat32;
      return true;
    case GDT_Float64:
      out = RasterType::kFloat64;
      return true;
    default:
      return false;
  }
}

struct Layout {
  std::size_t blockCols = 1, blockRows = 1;
  std::size_t across = 1;  // blocks in a row of them
  bool own = false;        // blocks as they are; else windows of doubles through GDAL
  RasterType type = RasterType::kFloat64;
  std::size_t valueBytes = 8;      // as read
  std::size_t chunkRows = 1;       // file rows read at once: whole rows of blocks where `own`
  std::vector<std::size_t> edges;  // where not `own`: the columns the windows begin at, and cols
};

// North-first source rows [first, last): whole rows of the reduced grid.
struct Share {
  std::size_t first = 0, last = 0;
};

class ShareReader {
 public:
  ShareReader(const BandSource& source, const Layout& layout, const RasterSink* sink,
              std::atomic<bool>& stop)
      : s_(source), l_(layout), sink_(sink), stop_(stop) {}

  // Takes the memory the reading needs (throws std::bad_alloc), before any value is handed over.
  void reserve() {
    std::size_t values = 0;
    if (l_.own) {
      values = (l_.chunkRows * l_.across * l_.blockCols * l_.valueBytes + 7) / 8;
    } else {
      for (std::size_t e = 0; e + 1 < l_.edges.size(); ++e) {
        const std::size_t width = l_.edges[e + 1] - l_.edges[e];
        values = std::max(values, width * windowHeight(width));
      }
    }
    buffer_.resize(values);
    pieces_.reserve(l_.own ? l_.across : 1);
  }

  // The failure, or empty; `stopped` when the sink stopped.
  std::string read(GDALRasterBandH band, Share share, bool& stopped) {
    if (share.first >= share.last) return {};
    const std::size_t fileFirst = s_.southFirst ? s_.rows - share.last : share.first;
    const std::size_t fileLast = s_.southFirst ? s_.rows - share.first : share.last;
    return l_.own ? readBlocks(band, fileFirst, fileLast, stopped)
                  : readWindows(band, fileFirst, fileLast, stopped);
  }

 private:
  // Hands file rows [top, bottom) over, the northern one first; `at(fileRow, p)` is where that
  // row's piece p lies.
  template <typename Where>
  bool hand(std::size_t top, std::size_t bottom, std::size_t rowBytes, Where at) {
    const std::size_t north = s_.southFirst ? bottom - 1 : top;
    const auto step = static_cast<std::ptrdiff_t>(rowBytes);
    for (std::size_t p = 0; p < pieces_.size(); ++p) {
      pieces_[p].first = at(north, p);
      pieces_[p].rowStep = s_.southFirst ? -step : step;
    }
    const RasterRows rows{s_.southFirst ? s_.rows - bottom : top, bottom - top, l_.type,
                          pieces_.data(), pieces_.size()};
    return sink_->values(sink_->context, &rows) == 0;
  }

  // Rows of blocks, a chunk at a time from the north; in a chunk the blocks of each column of
  // them lie one below the other, so that a piece's rows are evenly spaced.
  std::string readBlocks(GDALRasterBandH band, std::size_t fileFirst, std::size_t fileLast,
                         bool& stopped) {
    const std::size_t perChunk = l_.chunkRows / l_.blockRows;
    const std::size_t blockBytes = l_.blockCols * l_.blockRows * l_.valueBytes;
    auto* const bytes = reinterpret_cast<unsigned char*>(buffer_.data());
    pieces_.assign(l_.across, {});
    for (std::size_t c = 0; c < l_.across; ++c) {
      pieces_[c].firstCol = c * l_.blockCols;
      pieces_[c].count = std::min(l_.blockCols, s_.cols - c * l_.blockCols);
    }
    const std::size_t firstBlock = fileFirst / l_.blockRows;
    const std::size_t endBlock = (fileLast - 1) / l_.blockRows + 1;
    for (std::size_t done = 0; done < endBlock - firstBlock; done += perChunk) {
      if (stop_) return {};
      const std::size_t n = std::min(perChunk, endBlock - firstBlock - done);
      const std::size_t b0 = s_.southFirst ? endBlock - done - n : firstBlock + done;
      for (std::size_t b = b0; b < b0 + n; ++b) {
        for (std::size_t c = 0; c < l_.across; ++c) {
          if (GDALReadBlock(band, static_cast<int>(c), static_cast<int>(b),
                            bytes + (c * n + b - b0) * blockBytes) != CE_None) {
            return lastError(s_.path, "a part of the raster cannot be read");
          }
        }
      }
      const std::size_t chunkTop = b0 * l_.blockRows;
      const std::size_t rowBytes = l_.blockCols * l_.valueBytes;
      const bool handed =
          hand(std::max(chunkTop, fileFirst), std::min(chunkTop + n * l_.blockRows, fileLast),
               rowBytes, [&](std::size_t fileRow, std::size_t p) {
                 return bytes + p * n * blockBytes + (fileRow - chunkTop) * rowBytes;
               });
      if (!handed) return stopped = true, stop_ = true, std::string();
    }
    return {};
  }

  // Windows of doubles as GDAL converts them, whole rows where a row fits in a chunk, else
  // strips of whole columns of the reduced grid (so that no block of it spans two windows).
  std::string readWindows(GDALRasterBandH band, std::size_t fileFirst, std::size_t fileLast,
                          bool& stopped) {
    pieces_.assign(1, {});
    for (std::size_t e = 0; e + 1 < l_.edges.size(); ++e) {
      const std::size_t firstCol = l_.edges[e];
      const std::size_t width = l_.edges[e + 1] - firstCol;
      pieces_[0].firstCol = firstCol;
      pieces_[0].count = width;
      const std::size_t height = windowHeight(width);
      for (std::size_t done = 0; done < fileLast - fileFirst; done += height) {
        if (stop_) return {};
        const std::size_t h = std::min(height, fileLast - fileFirst - done);
        const std::size_t top = s_.southFirst ? fileLast - done - h : fileFirst + done;
        if (GDALRasterIO(band, GF_Read, static_cast<int>(firstCol), static_cast<int>(top),
                         static_cast<int>(width), static_cast<int>(h), buffer_.data(),
                         static_cast<int>(width), static_cast<int>(h), GDT_Float64, 0,
                         0) != CE_None) {
          return lastError(s_.path, "a part of the raster cannot be read");
        }
        const bool handed = hand(top, top + h, width * 8, [&](std::size_t fileRow, std::size_t) {
          return buffer_.data() + (fileRow - top) * width;
        });
        if (!handed) return stopped = true, stop_ = true, std::string();
      }
    }
    return {};
  }

  std::size_t windowHeight(std::size_t width) const {
    return std::clamp<std::size_t>(kChunkBytes / 8 / width, 1, l_.chunkRows);
  }

  const BandSource& s_;
  const Layout& l_;
  const RasterSink* sink_;
  std::atomic<bool>& stop_;
  std::vector<double> buffer_;
  std::vector<RasterPiece> pieces_;
};

// Whether `band` of a dataset opened again is the one read first.
}  // namespace

FileIdentity FileIdentity::of(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return {true,
          static_cast<unsigned long long>(status.st_dev),
          static_cast<unsigned long long>(status.st_ino),
          static_cast<unsigned long long>(status.st_size),
          static_cast<long long>(status.st_mtim.tv_sec),
          static_cast<long long>(status.st_mtim.tv_nsec)};
}

namespace {

bool sameBand(GDALRasterBandH band, GDALRasterBandH first) {
  int cols = 0, rows = 0, firstCols = 0, firstRows = 0;
  GDALGetBlockSize(band, &cols, &rows);
  GDALGetBlockSize(first, &firstCols, &firstRows);
  return GDALGetRasterBandXSize(band) == GDALGetRasterBandXSize(first) &&
         GDALGetRasterBandYSize(band) == GDALGetRasterBandYSize(first) &&
         GDALGetRasterDataType(band) == GDALGetRasterDataType(first) && cols == firstCols &&
         rows == firstRows;
}

}  // namespace

std::string readBlocks(const BandSource& source, const RasterPlan& plan, const RasterSink* sink,
                       bool& stopped) {
  int blockCols = 0, blockRows = 0;
  GDALGetBlockSize(source.band, &blockCols, &blockRows);
  Layout l;
  l.blockCols = static_cast<std::size_t>(std::max(blockCols, 1));
  l.blockRows = static_cast<std::size_t>(std::max(blockRows, 1));
  l.across = (source.cols + l.blockCols - 1) / l.blockCols;
  const GDALDataType type = GDALGetRasterDataType(source.band);
  const std::size_t typeBytes =
      static_cast<std::size_t>(std::max(GDALGetDataTypeSizeBytes(type), 1));
  // One row of blocks must fit in memory.
  const double blockRowBytes = static_cast<double>(l.blockRows) * typeBytes *
                               std::ceil(static_cast<double>(source.cols) / l.blockCols) *
                               l.blockCols;
  if (blockRowBytes > static_cast<double>(kMostBlockRowBytes)) {
    return "its blocks of " + std::to_string(l.blockCols) + " x " + std::to_string(l.blockRows) +
           " values make a row of blocks of " +
           std::to_string(static_cast<long long>(blockRowBytes / (1 << 20))) +
           " MB, more than the converter reads at once (1024 MB)";
  }
  const auto rowOfBlocks = static_cast<std::size_t>(blockRowBytes);
  l.own = ownType(type, l.type);
  // Before GDAL had a signed byte type, a band of them was a Byte band marked so.
  const char* const pixels = GDALGetMetadataItem(source.band, "PIXELTYPE", "IMAGE_STRUCTURE");
  if (type == GDT_Byte && pixels != nullptr && std::string_view(pixels) == "SIGNEDBYTE") {
    l.type = RasterType::kInt8;
  }
  l.valueBytes = l.own ? typeBytes : 8;
  l.chunkRows = std::max<std::size_t>(kChunkBytes / rowOfBlocks, 1) * l.blockRows;
  if (!l.own) {
    // Whole rows where a row of doubles fits in a chunk, else whole columns of the reduced grid.
    const std::size_t most = kChunkBytes / 8;
    l.edges = {0};
    for (std::size_t t = 1; t <= plan.reducedCols; ++t) {
      const auto edgeOf = [&](std::size_t k) {
        return k >= plan.reducedCols ? source.cols
                                     : (k * source.cols + plan.reducedCols - 1) / plan.reducedCols;
      };
      if (t == plan.reducedCols || edgeOf(t + 1) - l.edges.back() > most) {
        l.edges.push_back(edgeOf(t));
      }
    }
  }

  // Threads: each with a dataset of its own, reading the source rows of whole rows of the
  // reduced grid (a row of blocks across two shares is read by both).
  const std::size_t chunkBytes = l.own ? l.chunkRows / l.blockRows * rowOfBlocks : kChunkBytes;
  std::size_t threads = source.threaded ? std::clamp(plan.threads, 1U, kMostThreads) : 1;
  // Under a limit of address space or data, as many as fit in half of it (each takes a stack,
  // an arena of malloc's and its buffers).
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit{};
    if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      threads = std::min<std::size_t>(
          threads, std::max<rlim_t>(limit.rlim_cur / 2 / kThreadAddressSpace, 1));
    }
  }
  threads = std::min({threads, plan.reducedRows,
                      std::max<std::size_t>(source.rows * source.cols / kLeastThreadValues, 1),
                      std::max<std::size_t>(kThreadsBytes / chunkBytes, 1)});
  // A row of blocks for each thread and one more stays in GDAL's cache.
  GDALSetCacheMax64(
      std::max<GIntBig>(static_cast<GIntBig>((threads + 1) * rowOfBlocks), GIntBig{16} << 20));
  std::vector<Share> shares(threads);
  const auto firstRowOf = [&](std::size_t reducedRow) {
    return (reducedRow * source.rows + plan.reducedRows - 1) / plan.reducedRows;
  };
  for (std::size_t t = 0; t < threads; ++t) {
    shares[t] = {firstRowOf(t * plan.reducedRows / threads),
                 firstRowOf((t + 1) * plan.reducedRows / threads)};
  }

  std::atomic<bool> stop{false};
  std::vector<std::string> failures(threads);
  std::vector<char> done(threads, 0), sinkStopped(threads, 0);
  // A further thread that finds no memory for its reading leaves its share to the first.
  const auto readShare = [&](GDALRasterBandH band, std::size_t t, bool further) {
    bool halted = false;
    try {
      ShareReader reader(source, l, sink, stop);
      try {
        reader.reserve();
      } catch (const std::bad_alloc&) {
        if (further) return;
        throw;
      }
      failures[t] = reader.read(band, shares[t], halted);
    } catch (const std::bad_alloc&) {
      failures[t] = "not enough memory";
    } catch (const std::exception& error) {
      failures[t] = error.what();
    }
    sinkStopped[t] = halted ? 1 : 0;
    if (!failures[t].empty()) stop = true;
    done[t] = 1;
  };
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      workers.emplace_back([&, t] {
        CPLErrorReset();
        // The first thread reads this share where the name no longer names the file it
        // opened (replaced meanwhile) or the file cannot be opened again.
        if (!(FileIdentity::of(source.path) == source.identity)) return;
        GDALDatasetH own = GDALOpenEx(source.path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                      nullptr, nullptr, nullptr);
        if (own == nullptr) return;
        if (FileIdentity::of(source.path) == source.identity && GDALGetRasterCount(own) >= 1 &&
            sameBand(GDALGetRasterBand(own, 1), source.band)) {
          readShare(GDALGetRasterBand(own, 1), t, true);
        }
        GDALClose(own);
      });
    } catch (const std::system_error&) {
      break;  // no more threads: the first reads the rest
    }
  }
  readShare(source.band, 0, false);
  for (std::thread& worker : workers) worker.join();
  for (std::size_t t = 1; t < threads; ++t) {
    if (!done[t] && !stop) readShare(source.band, t, false);
  }
  for (std::size_t t = 0; t < threads; ++t) {
    if (!failures[t].empty()) return failures[t];
  }
  stopped = std::find(sinkStopped.begin(), sinkStopped.end(), 1) != sinkStopped.end();
  return {};
}

}  // namespace gridlevs
