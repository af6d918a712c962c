// Base64 encoding (the standard alphabet, with padding) for image data sent to a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gridlevs {

// Appends the base64 text of `size` bytes at `data` to `out`.
void appendBase64(const std::uint8_t* data, std::size_t size, std::string& out);

constexpr std::size_t base64Length(std::size_t size) {
  return (size + 2) / 3 * 4;
}

}  // namespace gridlevs
