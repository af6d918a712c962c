// Where the converter's text comes from: the bytes of a file or a stream, read in pieces from
// the start, so that no source is ever held whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace gridlevs {

// Either call throws HostError when the host cannot read.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `most` bytes into `into`; 0 at the end.
  virtual std::size_t read(char* into, std::size_t most) = 0;
  // Reading starts from the first byte again (a second reading of the same bytes).
  virtual void restart() = 0;
  // The number of bytes, when known beforehand; 0 otherwise.
  virtual std::uint64_t size() const { return 0; }
};

// Bytes held by the caller (the tests, the fuzz target).
class TextSource : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::size_t read(char* into, std::size_t most) override {
    const std::size_t n = std::min(most, text_.size() - at_);
    if (n > 0) std::memcpy(into, text_.data() + at_, n);
    at_ += n;
    return n;
  }
  void restart() override { at_ = 0; }
  std::uint64_t size() const override { return text_.size(); }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// How far a long reading is: `done` of `total` (bytes or rows; total 0 when not known). Called
// often; the one who shows it decides how often it is shown.
using ProgressReport = std::function<void(std::uint64_t done, std::uint64_t total)>;

}  // namespace gridlevs
