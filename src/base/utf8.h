// Reading UTF-8: how long a character is, and whether its bytes are a valid one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace gridlevs {

// How many bytes the character `lead` begins takes: 1 for ASCII, 2 to 4 for a lead byte, 0 for a
// byte that begins none (a continuation byte, 0xC0, 0xC1, 0xF5 to 0xFF).
int utf8Length(std::uint8_t lead);

// Whether `byte` continues a character (10xxxxxx).
constexpr bool isUtf8Continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The code point of one whole character: a lead byte and as many continuation bytes as it asks
// for. Nothing when the bytes are cut short or too many, or the character is written longer than
// it needs (overlong), is a surrogate or lies beyond U+10FFFF.
std::optional<char32_t> decodeUtf8(std::span<const std::uint8_t> bytes);

}  // namespace gridlevs
