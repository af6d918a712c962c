// The code page 437 table: its special entries, the way back from Unicode, and what a terminal
// is sent for each byte.
#include "platform/shared/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace gridlevs {
namespace {

TEST(Cp437Test, SpecialEntries) {
  EXPECT_EQ(cp437ToUnicode(0x00), U' ');
  EXPECT_EQ(cp437ToUnicode(0x01), U'\u263A');  // ☺
  EXPECT_EQ(cp437ToUnicode(0x0D), U'\u266A');  // ♪
  EXPECT_EQ(cp437ToUnicode(0x1F), U'\u25BC');  // ▼
  EXPECT_EQ(cp437ToUnicode(0x41), U'A');
  EXPECT_EQ(cp437ToUnicode(0x7F), U'\u2302');  // ⌂
  EXPECT_EQ(cp437ToUnicode(0x80), U'\u00C7');  // Ç
  EXPECT_EQ(cp437ToUnicode(0xB3), U'\u2502');  // │
  EXPECT_EQ(cp437ToUnicode(0xDC), U'\u2584');  // ▄, the insert cursor's glyph
  EXPECT_EQ(cp437ToUnicode(0xE1), U'\u00DF');  // ß
  EXPECT_EQ(cp437ToUnicode(0xFF), U'\u00A0');
}

// Byte 0 is left out because it shows as the same blank as 0x20, so a blank can lead back to only
// one of the two. The set catches a glyph used twice, which would make the way back ambiguous.
TEST(Cp437Test, EveryByteButZeroComesBackFromItsGlyph) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t cp = cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(cp >= 0x20 && cp != 0x7F) << code;  // no glyph is a control code point
    EXPECT_TRUE(seen.insert(cp).second)
        << "two bytes share U+" << std::hex << static_cast<std::uint32_t>(cp);
    EXPECT_EQ(cp437FromUnicode(cp), std::optional<std::uint8_t>(code)) << code;
  }
  // The blank goes back to 0x20 and not to 0x00, the other byte that shows it.
  EXPECT_EQ(cp437FromUnicode(U' '), std::optional<std::uint8_t>(0x20));
  EXPECT_EQ(cp437FromUnicode(U'\u00F8'), std::nullopt);  // ø
  // Code points are looked up, not byte values: byte 0x0D shows U+266A, so code point 0x0D itself
  // has no byte.
  EXPECT_EQ(cp437FromUnicode(0x0D), std::nullopt);
  EXPECT_EQ(cp437FromUnicode(0x7F), std::nullopt);
  EXPECT_EQ(cp437FromUnicode(0x10FFFF), std::nullopt);
}

TEST(Cp437Test, Utf8OfGlyphs) {
  auto utf8 = [](std::uint8_t code) {
    std::string out;
    appendGlyph(out, code, OutputCharset::kUtf8);
    return out;
  };
  EXPECT_EQ(utf8('A'), "A");
  EXPECT_EQ(utf8(0x00), " ");
  EXPECT_EQ(utf8(0x01), "\xe2\x98\xba");
  EXPECT_EQ(utf8(0x82), "\xc3\xa9");
  EXPECT_EQ(utf8(0xFF), "\xc2\xa0");
  std::string four;
  // This code point has no byte in the table, so the encoder is called directly to cover its
  // four-byte form.
  appendUtf8(four, U'\U0001F600');
  EXPECT_EQ(four, "\xf0\x9f\x98\x80");
}

TEST(Cp437Test, AsciiTerminalsGetStandIns) {
  auto ascii = [](std::uint8_t code) {
    std::string out;
    appendGlyph(out, code, OutputCharset::kAscii);
    return out;
  };
  EXPECT_EQ(ascii('A'), "A");
  EXPECT_EQ(ascii('~'), "~");
  EXPECT_EQ(ascii(0x00), " ");
  EXPECT_EQ(ascii(0xFF), " ");
  EXPECT_EQ(ascii(0x01), "?");
  EXPECT_EQ(ascii(0x7F), "?");
  EXPECT_EQ(ascii(0x82), "?");
  for (int code = 0; code < 256; ++code) {
    std::string out = ascii(static_cast<std::uint8_t>(code));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0] >= 0x20 && out[0] <= 0x7E) << code;
  }
}

}  // namespace
}  // namespace gridlevs
