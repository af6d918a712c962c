// The --snapshot presenter: writes the plot-mode picture to a file (a PNG of the screen unless
// told how else to encode it) each time it is presented, replacing the file atomically.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/presenter.h"

namespace gridlevs {

class SnapshotWriter : public Presenter {
 public:
  // `level` is zlib's compression level for the file.
  explicit SnapshotWriter(std::string path, int level = 1);
  // The file's bytes made by `encode` from the presented picture; it may throw std::exception
  // (the failure then says what it threw).
  using Encoder = std::function<void(const Raster&, std::vector<std::uint8_t>&)>;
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
  // The failure, if any, handed to a caller that reports it in its own way; it is then not
  // written to standard error.
  std::string takeFailure() {
    reported_ = true;
    return failure_;
  }

 private:
  // The failure, or an empty text when the bytes are in place.
  std::string write(const std::vector<std::uint8_t>& bytes) const;

  std::string path_;
  int level_;
  Encoder encode_;
  std::string failure_;
  bool reported_ = false;
};

}  // namespace gridlevs
