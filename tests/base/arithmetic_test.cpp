#include "base/arithmetic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "base/run_time_error.h"
#include "support/runtime_error_matchers.h"

namespace gridlevs {
namespace {

TEST(ArithmeticTest, ConversionToInt16RoundsHalvesToEven) {
  struct Case {
    Extended value;
    int expected;
  };
  const Case cases[] = {
      {2.5L, 2},           {3.5L, 4},       {-0.5L, 0},        {-2.5L, -2},
      {0.49999L, 0},       {1.5000001L, 2}, {32767.4L, 32767}, {-32768.5L, -32768},
      {-32767.5L, -32768}, {127.5L, 128},   {-1.5L, -2},       {0.0L, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toInt16(c.value), c.expected) << static_cast<double>(c.value);
  }
}

TEST(ArithmeticTest, ConversionToInt16OutsideItsRangeOverflows) {
  const Extended values[] = {32767.5L,
                             32768.0L,
                             -32768.6L,
                             -40000.0L,
                             1e30L,
                             std::numeric_limits<Extended>::quiet_NaN(),
                             std::numeric_limits<Extended>::infinity()};
  for (Extended value : values) {
    EXPECT_RUNTIME_ERROR(toInt16(value), errors::kOverflow);
  }
}

TEST(ArithmeticTest, SinglePrecisionStorageRoundsOnceAndChecksTheRange) {
  // 1 + 2^-24 + 2^-60 lies just above the midpoint between 1 and the next single: rounding it to
  // double first would give the midpoint and then 1 by ties-to-even; once, it rounds up.
  const Extended justAboveMidpoint = 1.0L + std::ldexp(1.0L, -24) + std::ldexp(1.0L, -60);
  EXPECT_EQ(toSingle(justAboveMidpoint), 1.0f + FLT_EPSILON);
  EXPECT_EQ(toSingle(1.0L + std::ldexp(1.0L, -24)), 1.0f);  // the tie goes to even
  EXPECT_EQ(toSingle(static_cast<Extended>(FLT_MAX)), FLT_MAX);
  // Below the midpoint between FLT_MAX and 2^128 the value still rounds to FLT_MAX.
  EXPECT_EQ(toSingle(std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103) - std::ldexp(1.0L, 64)),
            FLT_MAX);
  EXPECT_RUNTIME_ERROR(toSingle(std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103)), errors::kOverflow);
  EXPECT_RUNTIME_ERROR(toSingle(-1e39L), errors::kOverflow);
  EXPECT_RUNTIME_ERROR(toSingle(std::numeric_limits<Extended>::quiet_NaN()), errors::kOverflow);
  // Underflow is silent.
  EXPECT_EQ(toSingle(1e-50L), 0.0f);
  EXPECT_GT(toSingle(1e-40L), 0.0f);
}

TEST(ArithmeticTest, DivisionByZeroTellsTheTwoFaultsApart) {
  EXPECT_EQ(divide(3.0L, 2.0L), 1.5L);
  EXPECT_RUNTIME_ERROR(divide(1.0L, 0.0L), errors::kDivisionByZero);
  EXPECT_RUNTIME_ERROR(divide(-240.0L, -0.0L), errors::kDivisionByZero);
  EXPECT_RUNTIME_ERROR(divide(0.0L, 0.0L), errors::kOverflow);
}

TEST(ArithmeticTest, WholePartRoundsTowardMinusInfinity) {
  EXPECT_EQ(wholePart(-2.5L), -3.0L);
  EXPECT_EQ(wholePart(2.5L), 2.0L);
  EXPECT_EQ(wholePart(-3.0L), -3.0L);
}

}  // namespace
}  // namespace gridlevs
