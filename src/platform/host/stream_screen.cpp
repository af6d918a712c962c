// The plain-stream transcript.
#include "platform/host/stream_screen.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host/cp437.h"

namespace gridlevs {
namespace {

void writeAll(int fd, const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the reader is gone (a closed pipe ends the process with SIGPIPE)
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void StreamTranscript::text(std::span<const std::uint8_t> codes) {
  std::string bytes;
  bytes.reserve(codes.size());
  for (std::uint8_t code : codes) appendGlyph(bytes, code, OutputCharset::kUtf8);
  writeAll(fd_, bytes);
}

void StreamTranscript::lineEnd() {
  writeAll(fd_, "\n");
}

}  // namespace gridlevs
