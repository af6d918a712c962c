// The --convert path: a grid in another format read as a stream, reduced to the size limit as
// it is read, and written as a grid file in DEST's place.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/byte_source.h"
#include "grid/grid_conversion.h"

namespace gridlevs {

// The source named on the command line, opened by the host.
struct ConvertSource {
  std::unique_ptr<ByteSource> bytes;
  bool regular = false;  // a regular file, which the raster reader can read
};

// What the converter needs of the host. Each call throws HostError when the host cannot do it.
struct ConvertHost {
  // Opens a source by its name ("-": standard input); NoSuchFile when nothing has that name.
  std::function<ConvertSource(const std::string& path)> open;
  // Reads a raster of any format the host's raster library knows, reduced to the size limit as
  // it is read. Empty when the program was built without one.
  std::function<SourceGrid(const std::string& path, const ProgressReport& progress)> readRaster;
  // Puts the bytes in the file's place (atomically where it is a regular file).
  std::function<void(const std::string& path, std::string_view bytes)> write;
  // Opens a written grid file by its name as the program's dialogue would and loads it;
  // returns the report line when that fails, none when it loads. May be empty.
  std::function<std::optional<std::string>(const std::string& path)> readBack;
  // Whether standard error is a terminal, where a long reading shows how far it is.
  bool showProgress = false;
};

struct ConvertRequest {
  std::string source;       // "-": standard input (the text formats)
  std::string destination;  // "-": standard output
  std::optional<int> levels;
};

// Writes what was done to `err`, a line each, every name escaped; returns 0, or 1 with the
// reason on `err` when nothing could be written (DEST is then as it was).
int runConvert(const ConvertRequest& request, const ConvertHost& host, std::FILE* out,
               std::FILE* err);

}  // namespace gridlevs
