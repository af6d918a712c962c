// The conversion of one field's characters: every number form, the type characters, the limits
// and the errors.
#include "grid/number_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <string>

#include "base/bit_cast.h"
#include "support/runtime_error_matchers.h"

namespace gridlevs {
namespace {

float convert(const std::string& text) {
  return convertField({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::uint32_t bits(float value) {
  return bitCast<std::uint32_t>(value);
}

TEST(NumberConversion, Forms) {
  const std::pair<std::string, float> cases[] = {
      {"", 0},
      {"0", 0},
      {"12", 12},
      {"1.5E2", 150},
      {"1.5d2", 150},
      {"1.5D+2", 150},
      {"15e-1", 1.5f},
      {"-.5", -0.5f},
      {"+.5", 0.5f},
      {"5.", 5},
      {"1e", 1},
      {"1e+", 1},
      {"1.2.3", 1.2f},
      {"12abc", 12},
      {"abc", 0},
      {"\"12\"", 0},
      {"-", 0},
      {"\t\n 7", 7},
      {"1\n2", 12},  // blanks, tabs and line ends inside a decimal number are not there
      {"1\t2.\n5", 12.5f},
      {"- 5", -5},
      {"1 e 2", 100},
      {"0.000000000000000000000000000000000000001", 1e-39f},
      {"123456789012345678901234", 123456789012345678901234.0f},
      {"&HFF", 255},
      {"&hff", 255},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H7FFF", 32767},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H80000000", -2147483648.0f},
      {"&H-10", -16},
      {"&O17", 15},
      {"&o17", 15},
      {"&17", 15},
      {"&18", 1},
      {"&9", 0},
      {"&H", 0},
      {"&H 1", 0},  // no blanks inside these forms
      {"&HG", 0},
      {"1.5!", 1.5f},
      {"2.5#", 2.5f},
      {"12%", 12},
      {"-32768%", -32768},
      {"32767%", 32767},
      {"-7&", -7},
      {"2147483647&", 2147483648.0f},
      {"&HFFFF%", -1},
      {"1.5!5", 1.5f},
      {"3.4028235E38", FLT_MAX},
      {"1E-50", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(bits(convert(text)), bits(expected)) << "'" << text << "'";
  }
}

TEST(NumberConversion, SignedZero) {
  EXPECT_EQ(bits(convert("-0")), 0x80000000u);
  EXPECT_EQ(bits(convert("-1E-60")), 0x80000000u);
  EXPECT_EQ(bits(convert("-")), 0u);
  EXPECT_EQ(bits(convert("-abc")), 0u);
}

TEST(NumberConversion, OnlyEighteenDigitsCount) {
  // Digits beyond the 18th scale the value before the point and are dropped after it.
  EXPECT_EQ(convert("1000000000000000009999"), 1.0e21f);
  EXPECT_EQ(convert("0.1000000000000000009999"), 0.1f);
  EXPECT_EQ(convert("000000000000000000000012"), 12);  // leading zeros are not significant
}

TEST(NumberConversion, LooksAtNoMoreThan255Characters) {
  EXPECT_EQ(convert(std::string(254, '\t') + "5"), 5);
  EXPECT_EQ(convert(std::string(255, '\t') + "5"), 0);
  EXPECT_EQ(convert("1" + std::string(200, '0') + "E-200"), 1);
  // The exponent falls beyond the limit: 1E254 is left, too large for single precision.
  EXPECT_RUNTIME_ERROR(convert("1" + std::string(254, '0') + "E-250"), 6);
}

TEST(NumberConversion, Errors) {
  EXPECT_RUNTIME_ERROR(convert("1E39"), 6);
  EXPECT_RUNTIME_ERROR(convert("-1E39"), 6);
  EXPECT_RUNTIME_ERROR(convert("3.4028236E38"), 6);
  EXPECT_RUNTIME_ERROR(convert("1E309"), 6);
  EXPECT_RUNTIME_ERROR(convert("1E99999999999999999999"), 6);
  EXPECT_RUNTIME_ERROR(convert("1.5%"), 13);
  EXPECT_RUNTIME_ERROR(convert("32768%"), 13);
  EXPECT_RUNTIME_ERROR(convert("-32769%"), 13);
  EXPECT_RUNTIME_ERROR(convert("2147483648&"), 13);
  EXPECT_RUNTIME_ERROR(convert("0.5&"), 13);
  EXPECT_RUNTIME_ERROR(convert("&H10000%"), 13);
}

}  // namespace
}  // namespace gridlevs
