// Writes the snapshot PNG through a temporary file in the target's directory and a rename, so
// a reader never sees a half-written picture.
#include "platform/host/snapshot_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "platform/host/png_encoder.h"
#include "platform/host/write_all.h"

namespace gridlevs {
namespace {

// Creates the temporary file, replacing a stale one of an earlier run with the same id.
int createTemporary(const std::string& name) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
    ::unlink(name.c_str());
  }
  return -1;
}

std::string systemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

SnapshotWriter::SnapshotWriter(std::string path, int level)
    : path_(std::move(path)), level_(level) {}

SnapshotWriter::~SnapshotWriter() {
  reportFailure();
}

void SnapshotWriter::present(const Raster& raster, RowSpan) {
  std::vector<std::uint8_t> bytes;
  try {
    encodePng(raster, bytes, level_);
  } catch (const std::exception& error) {
    failure_ = error.what();
    reported_ = false;
    return;
  }
  const std::string temporary = path_ + ".tmp-" + std::to_string(::getpid());
  const int fd = createTemporary(temporary);
  if (fd < 0) {
    failure_ = systemError("cannot create the temporary file");
    reported_ = false;
    return;
  }
  std::string failure;
  if (!writeAll(fd, bytes)) failure = systemError("write failed");
  if (::close(fd) != 0 && failure.empty()) failure = systemError("write failed");
  if (failure.empty() && std::rename(temporary.c_str(), path_.c_str()) != 0) {
    failure = systemError("cannot replace the file");
  }
  if (!failure.empty()) ::unlink(temporary.c_str());
  failure_ = std::move(failure);
  reported_ = false;
}

bool SnapshotWriter::reportFailure() {
  if (failure_.empty()) return false;
  if (!reported_) {
    std::fprintf(stderr, "gridlevs: snapshot %s not written: %s\n", path_.c_str(),
                 failure_.c_str());
    reported_ = true;
  }
  return true;
}

}  // namespace gridlevs
