#include "session/convert.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace gridlevs {
namespace {

constexpr std::size_t kSniffBytes = 65536;

// The rest of a stream, or nullopt on a read error. (Plain stdio: the C++ streams would cost
// every start of the program their static set-up.)
std::optional<std::string> readAll(std::FILE* in) {
  std::string content;
  char block[65536];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0) content.append(block, n);
  if (std::ferror(in)) return std::nullopt;
  return content;
}

// The whole file, or nullopt when it is not a regular file that can be read.
std::optional<std::string> readWholeFile(const std::string& path) {
  std::error_code failed;
  if (!std::filesystem::is_regular_file(path, failed)) return std::nullopt;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return std::nullopt;
  std::optional<std::string> content = readAll(in);
  std::fclose(in);
  return content;
}

// Standard input, whole.
std::optional<std::string> readStandardInput() {
  return readAll(stdin);
}

SourceGrid readSource(const std::string& path, const RasterReader& readRaster) {
  if (path == "-") {
    // Only the text formats: a raster library reads its files by name.
    const std::optional<std::string> content = readStandardInput();
    if (!content) throw ConversionError{"standard input cannot be read"};
    if (!looksLikeText(std::string_view(*content).substr(0, kSniffBytes))) {
      throw ConversionError{"standard input is not a text grid (give a raster by its file name)"};
    }
    return readTextGrid(*content);
  }
  const std::optional<std::string> content = readWholeFile(path);
  if (content && looksLikeText(std::string_view(*content).substr(0, kSniffBytes))) {
    try {
      return readTextGrid(*content);
    } catch (const ConversionError& textError) {
      if (!readRaster) throw;
      // Some text formats only the raster library knows; its refusal tells less than ours.
      try {
        return readRaster(path);
      } catch (const ConversionError&) {
        throw textError;
      }
    }
  }
  if (readRaster) return readRaster(path);
  std::error_code failed;
  if (!std::filesystem::exists(path, failed)) throw ConversionError{"no such file"};
  if (!content) throw ConversionError{"cannot be read"};
  throw ConversionError{
      "not a text grid, and this gridlevs was built without GDAL, which reads rasters"};
}

bool writeWholeFile(const std::string& path, const std::string& text, std::string& failure) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (out != nullptr && std::fclose(out) != 0) written = false;
  if (!written) {
    failure = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

int runConvert(const ConvertRequest& request, const RasterReader& readRaster, std::FILE* out,
               std::FILE* err) {
  GridFile file;
  try {
    const SourceGrid source = readSource(request.source, readRaster);
    // A raster may come reduced already, as it was read.
    const std::size_t readRows = source.readRows != 0 ? source.readRows : source.rows;
    const std::size_t readCols = source.readCols != 0 ? source.readCols : source.cols;
    std::fprintf(err, "gridlevs: %s: %s, %zu x %zu values\n", request.source.c_str(),
                 source.format.c_str(), readRows, readCols);
    const SourceGrid grid = reduceGrid(source, reducedSize(source.rows, source.cols));
    if (grid.rows != readRows || grid.cols != readCols) {
      std::fprintf(err, "gridlevs: reduced to %zu x %zu by block averages\n", grid.rows, grid.cols);
    }
    file = writeGridFile(grid, request.levels);
  } catch (const ConversionError& error) {
    std::fprintf(err, "gridlevs: %s: %s\n", request.source.c_str(), error.message.c_str());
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
  std::string failure;
  if (!writeWholeFile(request.destination, file.text, failure)) {
    std::fprintf(err, "gridlevs: %s\n", failure.c_str());
    return 1;
  }
  // A name the dialogue refuses (two dots, a '+', ...) makes a file no one can open in it.
  if (request.readBack) {
    const std::string report = request.readBack(request.destination);
    if (!report.empty()) {
      std::fprintf(err, "gridlevs: note: %s was written, but typed as a file name it gives: %s\n",
                   request.destination.c_str(), report.c_str());
    }
  }
  return 0;
}

}  // namespace gridlevs
