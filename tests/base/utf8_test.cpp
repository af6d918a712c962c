// Decoding UTF-8: valid characters of each length, and every way a character can be malformed.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"

namespace gridlevs {
namespace {

TEST(Utf8Test, LengthsByLeadByte) {
  const std::vector<std::pair<std::uint8_t, int>> rows = {
      {0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC0, 0}, {0xC1, 0}, {0xC2, 2},
      {0xDF, 2}, {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0},
  };
  for (const auto& [lead, length] : rows) {
    EXPECT_EQ(utf8Length(lead), length) << "lead " << int(lead);
  }
}

TEST(Utf8Test, WholeCharactersAndMalformedOnes) {
  const std::vector<std::pair<std::string, std::optional<char32_t>>> rows = {
      {"A", U'A'},
      {"\xC3\xA9", U'\u00E9'},
      {"\xE2\x82\xAC", U'\u20AC'},
      {"\xF0\x9F\x98\x80", U'\U0001F600'},
      {"\xF4\x8F\xBF\xBF", U'\U0010FFFF'},
      {"\xC0\xAF", std::nullopt},          // '/' written long
      {"\xE0\x80\xAF", std::nullopt},      // the same in three bytes
      {"\xF0\x8F\xBF\xBF", std::nullopt},  // U+FFFF in four bytes
      {"\xED\xA0\x80", std::nullopt},      // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt},  // beyond U+10FFFF
      {"\xE2\x82", std::nullopt},          // cut short
      {"\xC3\xA9\xA9", std::nullopt},      // a byte too many
      {"\xE2\x41\xAC", std::nullopt},      // no continuation byte
      {"\xA9", std::nullopt},              // a continuation byte alone
      {"", std::nullopt},
  };
  for (const auto& [bytes, expected] : rows) {
    EXPECT_EQ(decodeUtf8(bytesOf(bytes)), expected) << "bytes of length " << bytes.size();
  }
}

}  // namespace
}  // namespace gridlevs
