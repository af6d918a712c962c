/*
 * Pins down the edges of the extended-precision helpers: rounding to 16-bit integers, storing as
 * single precision, and dividing. The cases sit on or beside ties and range limits, where a
 * different rounding mode or a second rounding step would change the result. Failures are checked
 * by run-time error number.
 */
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
  // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. At the lower limit -32768.5 is
  // still accepted, because its tie falls on -32768.
  const Case cases[] = {
      {Extended(2.5), 2},         {Extended(3.5), 4},           {Extended(-0.5), 0},
      {Extended(-2.5), -2},       {Extended(0.49999), 0},       {Extended(1.5000001), 2},
      {Extended(32767.4), 32767}, {Extended(-32768.5), -32768}, {Extended(-32767.5), -32768},
      {Extended(127.5), 128},     {Extended(-1.5), -2},         {Extended(0.0), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toInt16(c.value), c.expected) << static_cast<double>(c.value);
  }
}

TEST(ArithmeticTest, ConversionToInt16OutsideItsRangeOverflows) {
  // The range is checked after rounding: 32767.5 ties to 32768 and -32768.6 rounds to -32769, both
  // just outside.
  const Extended values[] = {Extended(32767.5),
                             Extended(32768.0),
                             Extended(-32768.6),
                             Extended(-40000.0),
                             Extended(1e30),
                             Extended(std::numeric_limits<double>::quiet_NaN()),
                             Extended(std::numeric_limits<double>::infinity())};
  for (Extended value : values) {
    EXPECT_RUNTIME_ERROR(toInt16(value), errors::kOverflow);
  }
}

TEST(ArithmeticTest, SinglePrecisionStorageRoundsOnceAndChecksTheRange) {
  // 1 + 2^-24 + 2^-60 lies just above the midpoint between 1 and the next single: rounding it to
  // double first would give the midpoint and then 1 by ties-to-even; once, it rounds up.
  const Extended justAboveMidpoint = Extended(1.0) + Extended(0x1p-24) + Extended(0x1p-60);
  EXPECT_EQ(toSingle(justAboveMidpoint), 1.0f + FLT_EPSILON);
  EXPECT_EQ(toSingle(Extended(1.0) + Extended(0x1p-24)), 1.0f);  // the tie goes to even
  EXPECT_EQ(toSingle(static_cast<Extended>(FLT_MAX)), FLT_MAX);
  // Below the midpoint between FLT_MAX and 2^128 the value still rounds to FLT_MAX.
  EXPECT_EQ(toSingle(Extended(0x1p128) - Extended(0x1p103) - Extended(0x1p64)), FLT_MAX);
  // Exactly the midpoint between FLT_MAX and 2^128: the tie goes to 2^128, which a single cannot
  // hold.
  EXPECT_RUNTIME_ERROR(toSingle(Extended(0x1p128) - Extended(0x1p103)), errors::kOverflow);
  EXPECT_RUNTIME_ERROR(toSingle(Extended(-1e39)), errors::kOverflow);
  EXPECT_RUNTIME_ERROR(toSingle(Extended(std::numeric_limits<double>::quiet_NaN())),
                       errors::kOverflow);
  // Underflow is silent.
  EXPECT_EQ(toSingle(Extended(1e-50)), 0.0f);
  // 1e-40 is below the smallest normal single but within the subnormal range, so it must not be
  // flushed to zero.
  EXPECT_GT(toSingle(Extended(1e-40)), 0.0f);
}

TEST(ArithmeticTest, DivisionByZeroTellsTheTwoFaultsApart) {
  EXPECT_EQ(divide(Extended(3.0), Extended(2.0)), Extended(1.5));
  EXPECT_RUNTIME_ERROR(divide(Extended(1.0), Extended(0.0)), errors::kDivisionByZero);
  // A negative zero divisor counts as zero too; with a zero dividend, as in the next case, the
  // error is overflow instead.
  EXPECT_RUNTIME_ERROR(divide(Extended(-240.0), Extended(-0.0)), errors::kDivisionByZero);
  EXPECT_RUNTIME_ERROR(divide(Extended(0.0), Extended(0.0)), errors::kOverflow);
}

}  // namespace
}  // namespace gridlevs
