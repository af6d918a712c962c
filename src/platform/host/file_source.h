// The converter's source as the host has it: a regular file read in pieces (and again from its
// start for a second reading), or a stream (standard input, a FIFO, a character device) whose
// bytes are kept in an unnamed temporary file as they are read, so that it can be read twice
// in bounded memory.
#pragma once

#include <memory>
#include <string>

#include "files/byte_source.h"

namespace gridlevs {

struct OpenedSource {
  std::unique_ptr<ByteSource> source;  // none when it cannot be opened
  std::string failure;                 // why not ("No such file or directory")
  bool missing = false;                // nothing has that name (GDAL may know it otherwise)
  bool regular = false;                // a regular file (GDAL reads such a file by its name)
};

// Opens `path` ("-": standard input). A FIFO that no one opens for writing within
// `writerWaitMs` milliseconds is given up with a message saying so.
OpenedSource openByteSource(const std::string& path, int writerWaitMs);

}  // namespace gridlevs
