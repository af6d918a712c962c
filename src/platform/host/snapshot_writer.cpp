// Writes the snapshot PNG in the target's place, atomically (see atomic_file.h).
#include "platform/host/snapshot_writer.h"

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

#include "base/visible_text.h"
#include "platform/host/atomic_file.h"
#include "platform/host/png_encoder.h"

namespace gridlevs {

SnapshotWriter::SnapshotWriter(std::string path, int level)
    : path_(std::move(path)), level_(level) {}

SnapshotWriter::SnapshotWriter(std::string path, Encoder encode)
    : path_(std::move(path)), level_(1), encode_(std::move(encode)) {}

SnapshotWriter::~SnapshotWriter() {
  reportFailure();
}

void SnapshotWriter::present(const Raster& raster, RowSpan) {
  std::vector<std::uint8_t> bytes;
  try {
    if (encode_) {
      encode_(raster, bytes);
    } else {
      encodePng(raster, bytes, level_);
    }
  } catch (const std::exception& error) {
    failure_ = error.what();
    reported_ = false;
    return;
  }
  failure_ = write(bytes);
  reported_ = false;
}

std::string SnapshotWriter::write(const std::vector<std::uint8_t>& bytes) const {
  return writeFileAtomically(path_, bytes);
}

bool SnapshotWriter::reportFailure() {
  if (failure_.empty()) return false;
  if (!reported_) {
    std::fprintf(stderr, "gridlevs: snapshot %s not written: %s\n", visibleText(path_).c_str(),
                 failure_.c_str());
    reported_ = true;
  }
  return true;
}

}  // namespace gridlevs
