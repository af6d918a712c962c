// The converter's source as the host has it: a regular file read in pieces (and again from its
// start for a second reading), or a stream (standard input, a FIFO, a character device) whose
// bytes are kept in an unnamed temporary file as they are read, so that it can be read twice
// in bounded memory.
#pragma once

#include <memory>
#include <string>

#include "base/host_error.h"
#include "files/byte_source.h"

namespace gridlevs {

struct OpenedSource {
  std::unique_ptr<ByteSource> source;
  bool regular = false;  // a regular file (GDAL reads such a file by its name)
};

// Opens `path` ("-": standard input). A FIFO that no one opens for writing within
// `writerWaitMs` milliseconds is given up with a message saying so. Throws HostError ("it is a
// directory"), NoSuchFile when nothing has that name (GDAL may know it otherwise).
OpenedSource openByteSource(const std::string& path, int writerWaitMs);

}  // namespace gridlevs
