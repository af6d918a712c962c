// Writing a whole buffer to a descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace gridlevs {

// Writes every byte to `fd`, going on after a short write and writing again after a signal
// interrupted the call. False when the descriptor fails (errno says why; EIO when it takes
// nothing). Async-signal-safe: it calls nothing but write.
bool writeAll(int fd, const void* bytes, std::size_t length);

inline bool writeAll(int fd, std::string_view bytes) {
  return writeAll(fd, bytes.data(), bytes.size());
}

inline bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  return writeAll(fd, bytes.data(), bytes.size());
}

}  // namespace gridlevs
