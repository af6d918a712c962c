#include "base/exact_arithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "base/arithmetic.h"
#include "base/bit_cast.h"

namespace gridlevs {
namespace {

std::uint32_t bitsOf(float value) {
  return bitCast<std::uint32_t>(value);
}

// The single the extended formula stores (a NaN or infinity where it would raise error 6).
float extendedSingle(Extended value) {
  return static_cast<float>(value);
}

// Singles of every kind: any sign, exponents over the whole range (subnormals and values near
// FLT_MAX included), now and then a zero, an infinity, a NaN or a short significand (such
// values give exact results, and so midpoints, far more often).
class SingleSource {
 public:
  explicit SingleSource(std::uint32_t seed) : random_(seed) {}

  std::uint32_t bits() { return static_cast<std::uint32_t>(random_()); }

  float any() {
    const std::uint32_t kind = random_() % 64;
    if (kind == 0) return random_() % 2 ? 0.0f : -0.0f;
    if (kind == 1) return random_() % 2 ? FLT_MAX : -FLT_MAX;
    if (kind == 2) return std::numeric_limits<float>::infinity();
    if (kind == 3) return std::numeric_limits<float>::quiet_NaN();
    if (kind == 4) return bitCast<float>(static_cast<std::uint32_t>(random_() % 0x80'0000));
    const std::uint32_t exponent = bits() % 255;
    std::uint32_t fraction = bits() & 0x7F'FFFF;
    if (kind < 24) fraction &= ~((1u << (bits() % 23)) - 1);  // short significand
    return bitCast<float>((bits() % 2) << 31 | exponent << 23 | fraction);
  }

  // A single of about the size of `like`: exponents up to `spread` apart.
  float near(float like, int spread) {
    int exponent = singleExponent(like) + static_cast<int>(random_() % (2 * spread + 1)) - spread;
    exponent = std::clamp(exponent, 1, 254);
    std::uint32_t fraction = bits() & 0x7F'FFFF;
    if (bits() % 2) fraction &= ~((1u << (bits() % 23)) - 1);
    return bitCast<float>((bits() % 2) << 31 | static_cast<std::uint32_t>(exponent) << 23 |
                          fraction);
  }

  // The quarter steps a tracer scans at.
  float scan() { return static_cast<float>(random_() % 5) * 0.25f; }

  std::mt19937& random() { return random_; }

 private:
  std::mt19937 random_;
};

TEST(ExactArithmeticTest, SumIsExactOnlyWhenNothingIsLost) {
  struct Case {
    double a, b;
    bool exact;
  };
  const Case cases[] = {
      {1, 2, true},
      {1, 0x1p-52, true},
      {1, 0x1p-53, false},
      {0x1p60, -0x1p60, true},
      {0.0, -0.0, true},
      {1e308, 1e308, false},  // overflow
      {std::numeric_limits<double>::infinity(), 1, false},
      {std::numeric_limits<double>::quiet_NaN(), 1, false},
      {0x1p-1074, 0x1p-1074, true},  // subnormals add exactly
      {FLT_MAX, -FLT_MAX, true},
  };
  for (const Case& c : cases) {
    double sum;
    EXPECT_EQ(sumIsExact(c.a, c.b, sum), c.exact) << c.a << " + " << c.b;
    EXPECT_EQ(bitCast<std::uint64_t>(sum), bitCast<std::uint64_t>(c.a + c.b));
  }
}

TEST(ExactArithmeticTest, RoundingToSingleIsRefusedOnMidpointsAndOutsideTheNormalRange) {
  struct Case {
    double x;
    bool agrees;
  };
  const Case cases[] = {
      {1.0, true},
      {1.0 + 0x1p-24, false},           // halfway between 1 and the next single
      {1.0 + 0x1p-24 + 0x1p-52, true},  // just above it
      {-(1.0 + 0x1p-24), false},
      {0.0, true},
      {-0.0, true},
      {0x1p-126, true},   // smallest normal single
      {0x1p-127, false},  // subnormal as a single
      {FLT_MAX, true},
      {static_cast<double>(FLT_MAX) + 0x1p100, false},  // beyond it: may overflow
      {std::numeric_limits<double>::infinity(), false},
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(roundsToSingleAsExtended(c.x), c.agrees) << c.x;
}

TEST(ExactArithmeticTest, SumOnAMidpointAgreesOnlyWhenExact) {
  // 1 + 2^-24 exactly: a tie, to even (1) in both precisions.
  EXPECT_TRUE(sumRoundsToSingleAsExtended(1.0, 0x1p-24, 1.0 + 0x1p-24));
  // 1 + 2^-24 + 2^-60: double rounds onto the tie and then to 1; extended keeps the 2^-60 and
  // rounds up to 1 + 2^-23.
  const double a = 1.0;
  const double b = 0x1p-24 + 0x1p-60;
  ASSERT_EQ(a + b, 1.0 + 0x1p-24);
  EXPECT_NE(bitsOf(static_cast<float>(a + b)),
            bitsOf(extendedSingle(static_cast<Extended>(a) + b)));
  EXPECT_FALSE(sumRoundsToSingleAsExtended(a, b, a + b));
}

TEST(ExactArithmeticTest, QuotientOnAMidpointAgreesWhenExact) {
  // (1 + 2^-24) * 3 is exact in double: its quotient by 3 is the tie itself.
  const double tie = 1.0 + 0x1p-24;
  EXPECT_TRUE(quotientRoundsToSingleAsExtended(tie * 3, 3.0f, tie * 3 / 3));
  // A double numerator next to tie * d is a whole unit of it away, which is more than half a
  // unit of the tie once divided by d: its quotient never lands on the tie by rounding. (So for
  // a double over a single only an exact quotient meets a midpoint; the helper checks anyway.)
  for (const float d : {3.0f, 5.0f, 7.0f, 1.5f, 1.9999999f, 16777215.0f, 1e-30f, 1e30f}) {
    for (const double direction : {-INFINITY, INFINITY}) {
      const double numerator = std::nextafter(tie * d, direction);
      EXPECT_NE(numerator / d, tie) << d;
      EXPECT_TRUE(quotientRoundsToSingleAsExtended(numerator, d, numerator / d)) << d;
    }
  }
}

TEST(ExactArithmeticTest, DifferenceOfSinglesIsExactWithinTwentyEightBinades) {
  EXPECT_TRUE(differenceOfSinglesIsExact(200.0f, 5.0f));
  EXPECT_TRUE(differenceOfSinglesIsExact(0.0f, 1e-40f));
  EXPECT_TRUE(differenceOfSinglesIsExact(-0.0f, 3e38f));
  EXPECT_TRUE(differenceOfSinglesIsExact(1.0f, 0x1p-28f));
  EXPECT_FALSE(differenceOfSinglesIsExact(1.0f, 0x1p-29f));
  EXPECT_FALSE(differenceOfSinglesIsExact(std::numeric_limits<float>::infinity(), 1.0f));
  EXPECT_FALSE(differenceOfSinglesIsExact(std::numeric_limits<float>::quiet_NaN(), 1.0f));
  EXPECT_EQ(singleExponent(1.0f), 127);
  EXPECT_EQ(singleExponent(0.0f), 1);
  EXPECT_EQ(singleExponent(1e-45f), 1);
  EXPECT_EQ(singleExponent(std::numeric_limits<float>::infinity()), 255);
}

TEST(ExactArithmeticTest, NearestWholeRefusesExactHalvesAndTheEdgesOfTheRange) {
  // World x 160 under the scale 639 / 320 as a double: 319.5 in double, 319 in extended.
  const double scale = 639.0 / 320.0;
  int whole = 0;
  ASSERT_EQ(160.0 * scale, 319.5);
  EXPECT_FALSE(nearestWholeAsExtended(160.0 * scale, whole));
  EXPECT_EQ(nearestInteger(Extended(160.0) * scale), 319);

  struct Case {
    double p;
    bool decided;
    int whole;
  };
  const Case cases[] = {
      {0.49999999999999994, true, 0},
      {2.4, true, 2},
      {-2.6, true, -3},
      {-0.0, true, 0},
      {2.5, false, 0},
      {-0.5, false, 0},
      {32766.9, true, 32767},
      {32767.0, false, 0},
      {-32767.0, false, 0},
      {1e300, false, 0},
      {std::numeric_limits<double>::quiet_NaN(), false, 0},
  };
  for (const Case& c : cases) {
    whole = 0;
    EXPECT_EQ(nearestWholeAsExtended(c.p, whole), c.decided) << c.p;
    if (c.decided) {
      EXPECT_EQ(whole, c.whole) << c.p;
    }
  }
}

// Every helper against the extended evaluation it stands for, over millions of operands: each
// accepted double result must give the very single (or integer) the extended one gives. Most
// operands come in pairs chosen to land on or beside a midpoint.
TEST(ExactArithmeticTest, AcceptedResultsMatchExtendedBitForBit) {
  SingleSource source(20260113);
  std::mt19937& random = source.random();
  int accepted = 0;
  int refused = 0;
  const auto tally = [&](bool ok) { ++(ok ? accepted : refused); };
  constexpr int kRounds = 800'000;
  for (int round = 0; round < kRounds; ++round) {
    const float a = source.any();
    const float b = random() % 2 ? source.any() : source.near(a, 30);
    const float s = source.scan();

    // a + b and a - b of singles.
    for (const double other : {static_cast<double>(b), -static_cast<double>(b)}) {
      const double sum = a + other;
      const bool ok = sumRoundsToSingleAsExtended(a, other, sum);
      tally(ok);
      if (ok) {
        ASSERT_EQ(bitsOf(static_cast<float>(sum)),
                  bitsOf(extendedSingle(static_cast<Extended>(a) + other)))
            << a << " + " << other;
      }
    }

    // a * s + b, the product exact.
    const double product = static_cast<double>(a) * s;
    const bool productOk = sumRoundsToSingleAsExtended(product, b, product + b);
    tally(productOk);
    if (productOk) {
      ASSERT_EQ(bitsOf(static_cast<float>(product + b)),
                bitsOf(extendedSingle(static_cast<Extended>(a) * s + b)))
          << a << " * " << s << " + " << b;
    }

    // A numerator made of singles, divided by a single, or one just beside a midpoint times d.
    const float d = source.near(a, 10);
    double numerator = static_cast<double>(a) - static_cast<double>(b) * s;
    if (random() % 2) {
      const double midpoint = bitCast<double>(
          bitCast<std::uint64_t>(static_cast<double>(source.near(1.0f, 20))) | 0x1000'0000);
      numerator = midpoint * d;  // exact: 25 bits times 24
      const int steps = static_cast<int>(random() % 5) - 2;
      for (int k = 0; k < std::abs(steps); ++k) {
        numerator = std::nextafter(numerator, steps < 0 ? -INFINITY : INFINITY);
      }
    }
    if (d != 0 && std::isfinite(numerator)) {
      const double q = numerator / d;
      const bool ok = quotientRoundsToSingleAsExtended(numerator, d, q);
      tally(ok);
      if (ok) {
        ASSERT_EQ(bitsOf(static_cast<float>(q)),
                  bitsOf(extendedSingle(static_cast<Extended>(numerator) / d)))
            << numerator << " / " << d;
      }
    }

    // A pixel: (a - b) * scale, the scale a double quotient like the window's, or one that
    // puts the product beside a half.
    double scale = static_cast<double>(random() % 2000 + 1) / (random() % 1000 + 1);
    const float x = random() % 4 ? source.near(100.0f, 12) : a;
    const float left = random() % 2 ? 0.0f : source.near(x, random() % 4 ? 8 : 32);
    if (differenceOfSinglesIsExact(x, left)) {
      ASSERT_EQ(static_cast<Extended>(static_cast<double>(x) - left),
                static_cast<Extended>(x) - left)
          << x << " - " << left;
    }
    if (random() % 2 && x != left) {
      const double target = static_cast<double>(random() % 1000) + 0.5;
      scale = std::nextafter(target / (static_cast<double>(x) - left),
                             random() % 2 ? -INFINITY : INFINITY);
    }
    int whole = 0;
    const bool pixelOk = differenceOfSinglesIsExact(x, left) &&
                         nearestWholeAsExtended((static_cast<double>(x) - left) * scale, whole);
    tally(pixelOk);
    if (pixelOk) {
      ASSERT_EQ(whole, nearestInteger((static_cast<Extended>(x) - left) * scale))
          << x << " - " << left << " times " << scale;
    }
  }
  // The shortcuts are of use: most operands are accepted, and the awkward ones are met.
  EXPECT_GT(accepted, 4 * refused);
  EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace gridlevs
