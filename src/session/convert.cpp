#include "session/convert.h"

#include <chrono>
#include <new>
#include <string>

#include "base/visible_text.h"

namespace gridlevs {
namespace {

constexpr std::size_t kSniffBytes = 65536;

// Whether the first 64 KB of the source look like text, and whether that text is markup (a
// virtual raster, say: '<' first); the source is then back at its start.
bool startsAsText(ByteSource& source, bool& markup) {
  std::string start(kSniffBytes, '\0');
  std::size_t got = 0;
  while (got < start.size()) {
    const std::size_t n = source.read(start.data() + got, start.size() - got);
    if (n == 0) break;
    got += n;
  }
  source.restart();
  const std::string_view text = std::string_view(start).substr(0, got);
  const std::size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  markup = first != std::string_view::npos && text[first] == '<';
  return looksLikeText(text);
}

// Shows how far a long reading is on a terminal: at most four times a second, after the first
// second, on one line that is cleared at the end.
class ProgressLine {
 public:
  ProgressLine(bool shown, std::string name, std::FILE* err)
      : shown_(shown), name_(std::move(name)), err_(err), start_(Clock::now()), last_(start_) {}
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void update(std::uint64_t done, std::uint64_t total) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(250)) {
      return;
    }
    last_ = now;
    std::string text = "gridlevs: " + name_ + ": ";
    if (total > 0) {
      text += std::to_string(std::min<std::uint64_t>(done * 100 / total, 99)) + "%";
    } else {
      text += std::to_string(done >> 20) + " MB read";
    }
    width_ = std::max(width_, text.size());
    text.resize(width_, ' ');
    std::fprintf(err_, "\r%s", text.c_str());
    std::fflush(err_);
  }
  void clear() {
    if (width_ == 0) return;
    std::fprintf(err_, "\r%s\r", std::string(width_, ' ').c_str());
    std::fflush(err_);
    width_ = 0;
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool shown_;
  std::string name_;
  std::FILE* err_;
  Clock::time_point start_;
  Clock::time_point last_;
  std::size_t width_ = 0;
};

bool fromGdalPointGrid(const SourceGrid& table, const SourceGrid& raster) {
  return raster.format == "ASCII Gridded XYZ" && raster.readRows >= 2 && raster.readCols >= 2 &&
         static_cast<std::uint64_t>(raster.readRows) * raster.readCols <= table.readRows;
}

// The values of a text format the raster library reads without a check, checked by the
// converter's rules.
void checkedText(ByteSource& bytes, const SourceGrid& raster) {
  if (!checksRasterText(raster.format)) return;
  bytes.restart();
  checkRasterText(bytes, raster.format,
                  static_cast<std::uint64_t>(raster.readRows) * raster.readCols);
}

SourceGrid readSource(const std::string& path, const ConvertHost& host,
                      const ProgressReport& progress) {
  ConvertSource source;
  try {
    source = host.open(path);
  } catch (const NoSuchFile&) {
    // A name such as NETCDF:vol.nc:temp or /vsizip/... is the raster library's to read.
    if (host.readRaster && (path.find(':') != std::string::npos || path.starts_with("/vsi"))) {
      return host.readRaster(path, progress);
    }
    throw;
  }
  bool markup = false;
  if (!startsAsText(*source.bytes, markup) || (markup && host.readRaster && source.regular)) {
    if (!host.readRaster) {
      throw ConversionError{
          "not a text grid, and this gridlevs was built without GDAL, which reads rasters"};
    }
    if (!source.regular) {
      throw ConversionError{"not a text grid (a raster is read from a regular file: name it)"};
    }
    SourceGrid raster = host.readRaster(path, progress);
    // A USGS DEM or a composite theme grid of records without line ends is text all the same.
    if (raster.format == "USGS Optional ASCII DEM (and CDED)" ||
        raster.format == "USGS LULC Composite Theme Grid") {
      checkedText(*source.bytes, raster);
    }
    return raster;
  }
  SourceGrid table;
  try {
    table = readTextGrid(*source.bytes, progress);
  } catch (const KnownFormatError&) {
    throw;
  } catch (const HostError& textError) {
    if (!host.readRaster || !source.regular) throw;
    // Some text formats only the raster library knows; its refusal tells less than ours.
    SourceGrid raster;
    try {
      raster = host.readRaster(path, progress);
    } catch (const HostError&) {
      throw textError;
    }
    // It reads some without a check, taking a word it cannot read for 0: an XYZ table is one
    // the table's reading refused; the others are checked by the converter's rules.
    if (raster.format == "ASCII Gridded XYZ") throw textError;
    checkedText(*source.bytes, raster);
    return raster;
  }
  // Three columns may be points of a grid (x, y, z), which the raster library lays out.
  if (table.readCols == 3 && host.readRaster && source.regular) {
    try {
      SourceGrid raster = host.readRaster(path, progress);
      if (fromGdalPointGrid(table, raster)) return raster;
    } catch (const HostError&) {
    }
  }
  return table;
}

}  // namespace

int runConvert(const ConvertRequest& request, const ConvertHost& host, std::FILE* out,
               std::FILE* err) {
  const std::string name = visibleText(request.source);
  GridFile file;
  try {
    ProgressLine line(host.showProgress, name, err);
    const ProgressReport progress = [&line](std::uint64_t done, std::uint64_t total) {
      line.update(done, total);
    };
    const SourceGrid grid = readSource(request.source, host, progress);
    line.clear();
    std::fprintf(err, "gridlevs: %s: %s, %zu x %zu values\n", name.c_str(),
                 visibleText(grid.format).c_str(), grid.readRows, grid.readCols);
    if (grid.rows != grid.readRows || grid.cols != grid.readCols) {
      std::fprintf(err, "gridlevs: reduced to %zu x %zu by block averages\n", grid.rows, grid.cols);
    }
    file = writeGridFile(grid, request.levels);
  } catch (const HostError& error) {
    std::fprintf(err, "gridlevs: %s: %s\n", name.c_str(), visibleText(error.message()).c_str());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "gridlevs: %s: not enough memory to convert it\n", name.c_str());
    return 1;
  }
  for (const std::string& line : file.summary) std::fprintf(err, "gridlevs: %s\n", line.c_str());

  if (request.destination == "-") {
    std::fwrite(file.text.data(), 1, file.text.size(), out);
    if (std::fflush(out) != 0 || std::ferror(out)) {
      std::fprintf(err, "gridlevs: standard output could not be written\n");
      return 1;
    }
    return 0;
  }
  const std::string destination = visibleText(request.destination);
  try {
    host.write(request.destination, file.text);
  } catch (const HostError& error) {
    std::fprintf(err, "gridlevs: %s not written: %s\n", destination.c_str(),
                 error.message().c_str());
    return 1;
  }
  // A name the dialogue refuses (two dots, a '+', ...) makes a file no one can open in it.
  if (host.readBack) {
    const std::optional<std::string> report = host.readBack(request.destination);
    if (report) {
      std::fprintf(err, "gridlevs: note: %s was written, but typed as a file name it gives: %s\n",
                   destination.c_str(), report->c_str());
    }
  }
  return 0;
}

}  // namespace gridlevs
