// Small helpers for byte text: the codes of a string, and numbers written in decimal.
#pragma once

#include <charconv>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gridlevs {

// The bytes of `text` as character codes.
inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Appends `value` in decimal, with a '-' before a negative one.
inline void appendDecimal(std::string& out, int value) {
  char digits[12];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

}  // namespace gridlevs
