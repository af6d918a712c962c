// Code page 437, the system's character set, and its Unicode equivalents: the glyph each byte
// shows, the byte a typed character stands for, and the UTF-8 a terminal is sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gridlevs {

// What the terminal can show: UTF-8, or plain ASCII when the locale's character set is another.
enum class OutputCharset : std::uint8_t { kUtf8, kAscii };

// The code point of the glyph `code` shows. 0x01..0x1F are the smileys, suits and arrows, 0x7F
// is the house, 0x00 a blank and 0xFF the no-break space.
char32_t cp437ToUnicode(std::uint8_t code);

// The code page 437 byte whose glyph is `codePoint`, if there is one. U+0020 gives 0x20, never
// 0x00; control code points (below U+0020 and U+007F) give nothing.
std::optional<std::uint8_t> cp437FromUnicode(char32_t codePoint);

// Appends what shows `code` on a terminal: its glyph's UTF-8, or for kAscii the byte itself when
// it is printable ASCII, a blank for 0x00 and 0xFF, and '?' for every other glyph.
void appendGlyph(std::string& out, std::uint8_t code, OutputCharset charset);

// Appends the UTF-8 encoding of `codePoint` (at most U+10FFFF).
void appendUtf8(std::string& out, char32_t codePoint);

// The character set of the user's locale (LC_CTYPE from the environment): kUtf8 when its
// codeset is UTF-8. The program's own locale is left as it was.
OutputCharset localeCharset();

}  // namespace gridlevs
