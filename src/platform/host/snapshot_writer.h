// The --snapshot presenter: writes the plot-mode picture to a file (a PNG of the screen unless
// told how else to encode it) each time it is presented, replacing the file atomically.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/presenter.h"

namespace gridlevs {

// The file's bytes made from the presented picture; it may throw std::exception (HostError when
// the picture cannot be encoded).
using PictureEncoder = std::function<void(const Raster&, std::vector<std::uint8_t>&)>;

// Writes the file at `path` whole or not at all (see writeFileAtomically), its bytes made by
// `encode` from `raster`. Throws HostError, with what the encoder threw as its message.
void writePictureFile(const std::string& path, const Raster& raster, const PictureEncoder& encode);

// Catches the HostError of each write and keeps it until it is reported.
class SnapshotWriter : public Presenter {
 public:
  // `level` is zlib's compression level for the file.
  explicit SnapshotWriter(std::string path, int level = 1);
  using Encoder = PictureEncoder;
  SnapshotWriter(std::string path, Encoder encode);
  // Reports a failure that was not reported yet (see reportFailure).
  ~SnapshotWriter() override;

  SnapshotWriter(const SnapshotWriter&) = delete;
  SnapshotWriter& operator=(const SnapshotWriter&) = delete;

  bool begin() override { return true; }
  // Writes the picture in the target's place: a regular file (or a new one) is replaced
  // atomically, keeping its mode; a symbolic link is followed; a character device or a FIFO
  // is written in place; anything else is refused.
  void present(const Raster& raster, RowSpan changed) override;
  // The display presents the last picture before it ends plot mode; nothing is left to write.
  void end() override {}

  const std::string& path() const { return path_; }
  // Why the latest write failed; empty when it succeeded or none was tried.
  const std::string& failure() const { return failure_; }
  // Writes the failure, if any, to standard error once ("gridlevs: snapshot FILE not written:
  // reason"); returns whether there was one. Called when the screen is back in text mode, so
  // the message is not drawn over by the picture.
  bool reportFailure();

 private:
  std::string path_;
  Encoder encode_;
  std::string failure_;
  bool reported_ = false;
};

}  // namespace gridlevs
