/*
 * Loops over write until no bytes are left, so an empty buffer succeeds without touching the
 * descriptor.
 */
#include "platform/host/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace gridlevs {

bool writeAll(int fd, const void* bytes, std::size_t length) {
  const auto* next = static_cast<const char*>(bytes);
  while (length > 0) {
    const ssize_t written = ::write(fd, next, length);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    // Repeating a write that takes nothing could loop for ever.
    if (written == 0) {
      errno = EIO;
      return false;
    }
    next += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace gridlevs
