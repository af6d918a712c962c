// Singles as their shortest text and decimal numbers read in full, the same on every target.
#include "grid/float_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <version>

#include "base/bit_cast.h"

namespace gridlevs {
namespace {

TEST(FloatText, ShortestTextReadsBackPlainlyOrWithAnExponentWhicheverIsShorter) {
  const std::pair<float, std::string> cases[] = {
      {12.5f, "12.5"},
      {100.0f, "100"},
      {-0.5f, "-0.5"},
      {0.1f, "0.1"},
      {1e10f, "1e+10"},
      {0.0001f, "1e-04"},  // shorter with the exponent
      {0.001f, "0.001"},   // a tie: plainly
      {1.5e-5f, "1.5e-05"},
      {123456792.0f, "123456792"},  // the whole number itself, not 123456790
      {16777216.0f, "16777216"},
      {0x1p-12f, "0.00024414062"},  // exactly halfway at eight digits: to even
      {0x1p-126f, "1.1754944e-38"},
      {FLT_TRUE_MIN, "1e-45"},
      {FLT_MAX, "3.4028235e+38"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
      {NAN, "nan"},
      {-NAN, "-nan"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(shortestText(value), text) << text;
}

#if defined(__cpp_lib_to_chars)
// Where the standard library formats singles itself, the text is exactly its text.
TEST(FloatText, ShortestTextIsTheStandardLibrarysText) {
  std::mt19937 random(7);
  int differences = 0;
  for (int i = 0; i < 50'000; ++i) {
    const float value = bitCast<float>(static_cast<std::uint32_t>(random()));
    char text[64];
    const std::string expected(text, std::to_chars(text, text + sizeof text, value).ptr);
    if (shortestText(value) != expected && ++differences <= 20) {
      ADD_FAILURE() << expected << ": " << shortestText(value);
    }
  }
}
#endif

TEST(FloatText, ReadDoubleTakesTheWholeTextOrNothing) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"12", 12.0},
      {"-0.5", -0.5},
      {"1.5e2", 150.0},
      {"0.1", 0.1},
      {"1e-310", 1e-310},  // a subnormal double
      {"0e999", 0.0},      // zero written as zero
      {"inf", INFINITY},
      {"-infinity", -INFINITY},
      {"1e309", std::nullopt},  // beyond the double range
      {"-1e400", std::nullopt},
      {"1e-400", std::nullopt},  // below it
      {"12x", std::nullopt},
      {"", std::nullopt},
      {" 1", std::nullopt},
      {"1,5", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(readDouble(text), expected) << text;
  EXPECT_TRUE(std::isnan(readDouble("nan").value_or(0)));
}

}  // namespace
}  // namespace gridlevs
