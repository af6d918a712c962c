// The plain-stream transcript.
#include "platform/host/stream_screen.h"

#include <string>

#include "platform/host/write_all.h"
#include "platform/shared/cp437.h"

namespace gridlevs {
void StreamTranscript::text(std::span<const std::uint8_t> codes) {
  std::string bytes;
  bytes.reserve(codes.size());
  for (std::uint8_t code : codes) appendGlyph(bytes, code, OutputCharset::kUtf8);
  writeAll(fd_, bytes);  // a reader that is gone: a closed pipe ends the process with SIGPIPE
}

void StreamTranscript::lineEnd() {
  writeAll(fd_, "\n");
}

}  // namespace gridlevs
