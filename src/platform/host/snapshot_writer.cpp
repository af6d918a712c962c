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

void writePictureFile(const std::string& path, const Raster& raster, const PictureEncoder& encode) {
  std::vector<std::uint8_t> bytes;
  try {
    encode(raster, bytes);
  } catch (const HostError&) {
    throw;
  } catch (const std::exception& error) {
    throw HostError(error.what());  // no memory for the picture ("std::bad_alloc")
  }
  // Reached only once encoding has succeeded, so a failing encoder leaves the existing file
  // untouched.
  writeFileAtomically(path, bytes);
}

SnapshotWriter::SnapshotWriter(std::string path, int level)
    : path_(std::move(path)),
      encode_([level](const Raster& raster, std::vector<std::uint8_t>& bytes) {
        // `level` is captured by value because the encoder outlives the constructor's arguments.
        encodePng(raster, bytes, level);
      }) {}

SnapshotWriter::SnapshotWriter(std::string path, Encoder encode)
    : path_(std::move(path)), encode_(std::move(encode)) {}

// Prints nothing if the failure was already reported, since `reported_` is then set.
SnapshotWriter::~SnapshotWriter() {
  reportFailure();
}

// Ignores the changed rows: the whole picture is encoded each time. A HostError is kept as text,
// not passed to the caller.
void SnapshotWriter::present(const Raster& raster, RowSpan) {
  try {
    writePictureFile(path_, raster, encode_);
    // A later success drops an earlier failure, even one not yet reported.
    failure_.clear();
  } catch (const HostError& error) {
    failure_ = error.message();
  }
  // Each attempt counts anew, so a repeated failure is printed again.
  reported_ = false;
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
