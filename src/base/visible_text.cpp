/*
 * Rewrites text in one left-to-right pass. Bytes below 0x80 are settled by value alone; a higher
 * one goes to utf8Sequence, whose result decides between handling a whole character and escaping a
 * single byte.
 */
#include "base/visible_text.h"

#include <cstdint>
#include <cstdio>

namespace gridlevs {
namespace {

// The length of the valid UTF-8 sequence at `text[i]` (shortest form, no surrogates, at most
// U+10FFFF), or 0. Sets `codePoint`.
std::size_t utf8Sequence(std::string_view text, std::size_t i, std::uint32_t& codePoint) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  std::size_t length = 0;
  std::uint32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, minimum = 0x80, codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, minimum = 0x800, codePoint = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, minimum = 0x10000, codePoint = lead & 0x07u;
  } else {
    return 0;
  }
  // Tested before any continuation byte is read, so a character cut short at the end of the text
  // never causes a read past it.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<std::uint8_t>(text[i + k]);
    if ((next & 0xC0u) != 0x80u) return 0;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return 0;
  }
  return length;
}

}  // namespace

std::string visibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char escape[8];
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte == 0x1B) {
      out += "\\e";
    } else if (byte < 0x20) {
      out += '^';
      out += static_cast<char>(byte + 0x40);
    } else if (byte == 0x7F) {
      out += "^?";
    } else if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else {
      std::uint32_t codePoint = 0;
      const std::size_t length = utf8Sequence(text, i, codePoint);
      if (length == 0) {
        // Only this byte is consumed and the next is examined afresh: E2 82 followed by the letter
        // A comes out as \xe2\x82A.
        std::snprintf(escape, sizeof escape, "\\x%02x", byte);
        out += escape;
      } else if (codePoint <= 0x9F) {
        // Overlong forms were refused, so the code point is at least 0x80 here; the six characters
        // and their terminator fit in escape.
        std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(codePoint));
        out += escape;
        i += length;
        continue;
      } else {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
    }
    ++i;
  }
  return out;
}

}  // namespace gridlevs
