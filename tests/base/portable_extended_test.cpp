#include "base/portable_extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace gridlevs {
namespace {

using P = PortableExtended;

// Where long double is the hardware's 64-bit-significand format, every result is also checked
// against it.
#if LDBL_MANT_DIG == 64
#define WITH_HARDWARE_EXTENDED 1
using Hardware = long double;
#else
#define WITH_HARDWARE_EXTENDED 0
#endif

std::uint64_t bitsOf(double value) {
  return __builtin_bit_cast(std::uint64_t, value);
}
std::uint32_t bitsOf(float value) {
  return __builtin_bit_cast(std::uint32_t, value);
}

// A value in a form both types share: the hardware format's sign, unbiased exponent and
// significand, with one form for each zero, infinity and for every NaN.
struct Canonical {
  enum Kind { kZero, kFinite, kInfinity, kNaN } kind = kZero;
  bool negative = false;
  int exponent = 0;
  std::uint64_t significand = 0;

  friend bool operator==(const Canonical&, const Canonical&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Canonical& c) {
    const char* names[] = {"zero", "finite", "infinity", "NaN"};
    char text[80];
    std::snprintf(text, sizeof text, "%s%s 0x%016llx p%d", c.negative ? "-" : "+", names[c.kind],
                  static_cast<unsigned long long>(c.significand), c.exponent);
    return out << text;
  }
};

Canonical canonical(P value) {
  if (value.isNaN()) return {Canonical::kNaN};
  if (!value.isFinite()) return {Canonical::kInfinity, value.negative()};
  if (value.significand() == 0) return {Canonical::kZero, value.negative()};
  return {Canonical::kFinite, value.negative(), value.exponent(), value.significand()};
}

#if WITH_HARDWARE_EXTENDED
Canonical canonical(Hardware value) {
  unsigned char bytes[sizeof(Hardware)];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t significand;
  std::uint16_t top;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&top, bytes + 8, 2);
  const bool negative = top >> 15;
  const int field = top & 0x7FFF;
  if (field == 0x7FFF) {
    return significand << 1 == 0 ? Canonical{Canonical::kInfinity, negative}
                                 : Canonical{Canonical::kNaN};
  }
  if (field == 0 && significand == 0) return {Canonical::kZero, negative};
  // A subnormal of the hardware format (field 0) would be a value the portable type holds
  // normalised; no operand here comes near one, so it shows up as a mismatch.
  return {Canonical::kFinite, negative, field - 16383, significand};
}
#endif

#if WITH_HARDWARE_EXTENDED
// The hardware type's functions under the names the portable type's have.
bool isFinite(Hardware value) {
  return std::isfinite(value);
}
bool isNaN(Hardware value) {
  return std::isnan(value);
}
Hardware floorOf(Hardware value) {
  return std::floor(value);
}
std::int64_t nearestInteger(Hardware value) {
  return std::llrint(value);
}
#endif

// FNV-1a over the canonical results.
class Digest {
 public:
  void add(std::uint64_t word) {
    for (int k = 0; k < 8; ++k) {
      hash_ = (hash_ ^ (word >> (8 * k) & 0xFF)) * 0x100'0000'01B3;
    }
  }
  void add(const Canonical& c) {
    add(static_cast<std::uint64_t>(c.kind) << 32 | c.negative);
    add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.exponent)));
    add(c.significand);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF2'9CE4'8422'2325;
};

// One value in both types, built the same way.
struct Pair {
  P portable;
#if WITH_HARDWARE_EXTENDED
  Hardware hardware = 0;
#endif
};

// Runs operations on both types and compares every result; counts them and digests the
// portable results.
class Checker {
 public:
  template <typename T>
  Pair of(T value) {
#if WITH_HARDWARE_EXTENDED
    return {P(value), static_cast<Hardware>(value)};
#else
    return {P(value)};
#endif
  }

  template <typename Op>
  Pair apply(const char* name, const Pair& a, const Pair& b, Op op) {
    Pair result;
    result.portable = op(a.portable, b.portable);
#if WITH_HARDWARE_EXTENDED
    result.hardware = op(a.hardware, b.hardware);
    expectSame(name, canonical(result.portable), canonical(result.hardware), a, b);
#endif
    record(canonical(result.portable));
    (void)name;
    return result;
  }

  // A result of another type (a bool, a float, a double or an integer), as its bits.
  template <typename Op>
  void check(const char* name, const Pair& a, const Pair& b, Op op) {
    const std::uint64_t portable = bitsOfResult(op(a.portable, b.portable));
#if WITH_HARDWARE_EXTENDED
    const std::uint64_t hardware = bitsOfResult(op(a.hardware, b.hardware));
    if (portable != hardware) {
      ADD_FAILURE() << name << ": 0x" << std::hex << portable << " against 0x" << hardware
                    << std::dec << " for " << canonical(a.portable) << ", "
                    << canonical(b.portable);
      ++failures_;
    }
#endif
    digest_.add(portable);
    ++count_;
    (void)name;
  }

  std::uint64_t count() const {
    return count_;
  }
  std::uint64_t digest() const {
    return digest_.value();
  }
  bool failed() const {
    return failures_ > 0;
  }

 private:
  static std::uint64_t bitsOfResult(bool value) {
    return value;
  }
  static std::uint64_t bitsOfResult(std::int64_t value) {
    return static_cast<std::uint64_t>(value);
  }
  static std::uint64_t bitsOfResult(float value) {
    return std::isnan(value) ? 0x7FC0'0000 : bitsOf(value);
  }
  static std::uint64_t bitsOfResult(double value) {
    return std::isnan(value) ? 0x7FF8'0000'0000'0000 : bitsOf(value);
  }

#if WITH_HARDWARE_EXTENDED
  void expectSame(const char* name, const Canonical& portable, const Canonical& hardware,
                  const Pair& a, const Pair& b) {
    if (portable == hardware) return;
    ADD_FAILURE() << name << ": " << portable << " against " << hardware << " for "
                  << canonical(a.portable) << ", " << canonical(b.portable);
    ++failures_;
  }
#endif
  void record(const Canonical& c) {
    digest_.add(c);
    ++count_;
  }

  Digest digest_;
  std::uint64_t count_ = 0;
  int failures_ = 0;
};

// Operands of every kind, from plain bit patterns so that every machine draws the same ones:
// doubles over the whole range (subnormals and the largest included), short significands
// (whose products and sums are often exact, or exactly halfway), whole numbers and halves,
// singles, and now and then a zero, an infinity or a NaN.
class OperandSource {
 public:
  explicit OperandSource(std::uint32_t seed) : random_(seed) {}

  // Every draw in a statement of its own: the order of operands' evaluation is the
  // compiler's, and every compiler must draw the same operands.
  std::uint64_t bits() {
    const auto high = static_cast<std::uint64_t>(random_());
    return high << 32 | random_();
  }
  int below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

  double anyDouble() {
    switch (below(16)) {
      case 0: {
        const double specials[] = {0.0, -0.0,    INFINITY, -INFINITY,
                                   NAN, DBL_MAX, -DBL_MIN, DBL_TRUE_MIN};
        return specials[below(8)];
      }
      case 1:  // subnormal
        return __builtin_bit_cast(double, bits() & 0x800F'FFFF'FFFF'FFFF);
      case 2:
      case 3: {  // a short significand at a modest scale
        const int length = 1 + below(40);
        const auto whole = static_cast<double>((bits() >> (64 - length)) | 1);
        const double withSign = below(2) ? whole : -whole;
        return std::ldexp(withSign, below(160) - 80 - length);
      }
      case 4: {  // whole numbers and halves near the 16-bit range
        const double whole = static_cast<double>(below(140000)) - 70000;
        return whole / (1 << below(3));
      }
      case 5: {  // a single
        float single;
        do {
          single = __builtin_bit_cast(float, static_cast<std::uint32_t>(bits()));
        } while (!std::isfinite(single));
        return single;
      }
      case 6:
      case 7: {  // near 1, for halfway sums and conversions
        const auto significand = static_cast<double>(bits() >> 11);
        const double near = std::ldexp(significand, -52 - below(3));
        return below(2) ? near : -near;
      }
      default: {
        double value;
        do {
          value = __builtin_bit_cast(double, bits());
        } while (!std::isfinite(value));
        return value;
      }
    }
  }

  // An extended value: a double, or one operation on doubles, which gives full 64-bit
  // significands and magnitudes beyond the double range.
  Pair anyExtended(Checker& checker) {
    const Pair a = checker.of(anyDouble());
    const Pair b = checker.of(anyDouble());
    switch (below(6)) {
      case 0:
        return a;
      case 1:
        return checker.apply("sum", a, b, [](auto x, auto y) { return x + y; });
      case 2:
        return checker.apply("difference", a, b, [](auto x, auto y) { return x - y; });
      case 3:
        return checker.apply("product", a, b, [](auto x, auto y) { return x * y; });
      case 4:
        return checker.apply("quotient", a, b, [](auto x, auto y) { return x / y; });
      default: {  // the sum of a value and a much smaller one: 64 significant bits
        const double value = anyDouble();
        const Pair small = checker.of(std::ldexp(value, -below(40) - 20));
        return checker.apply("sum", a, small, [](auto x, auto y) { return x + y; });
      }
    }
  }

  // A partner for x that puts their sum or difference on or beside a rounding boundary: half
  // a unit of x's last place (or a multiple of it), or x's negative moved a little.
  Pair partner(Checker& checker, const Pair& x) {
    const P& p = x.portable;
    if (!p.isFinite() || p.significand() == 0) return anyExtended(checker);
    const int e = p.exponent();
    switch (below(4)) {
      case 3: {  // half a unit and the least bit below it: only the sticky bit decides
        const double half = std::ldexp(below(2) ? 1.0 : -1.0, e - 64);
        return checker.apply("sum", checker.of(half), checker.of(std::ldexp(half, -63 - below(3))),
                             [](auto a, auto b) { return a + b; });
      }
      case 0: {  // k / 2 units of the last place, k small
        const double step = std::ldexp(static_cast<double>(1 + below(7)), e - 64);
        return checker.of(below(2) ? step : -step);
      }
      case 1: {  // x itself rounded to double, the rest cancelling
        return checker.of(-static_cast<double>(p));
      }
      default: {  // a half unit of a double or single near x: conversions' boundaries
        const double step = std::ldexp(1.0, e - (below(2) ? 53 : 24));
        return checker.apply("sum", x, checker.of(below(2) ? step : -step),
                             [](auto a, auto b) { return a + b; });
      }
    }
  }

 private:
  std::mt19937 random_;
};

// Every operation of the type on one pair of operands.
void checkAll(Checker& checker, const Pair& a, const Pair& b) {
  checker.apply("a + b", a, b, [](auto x, auto y) { return x + y; });
  checker.apply("a - b", a, b, [](auto x, auto y) { return x - y; });
  checker.apply("a * b", a, b, [](auto x, auto y) { return x * y; });
  checker.apply("a / b", a, b, [](auto x, auto y) { return x / y; });
  checker.check("a == b", a, b, [](auto x, auto y) { return x == y; });
  checker.check("a < b", a, b, [](auto x, auto y) { return x < y; });
  checker.check("a <= b", a, b, [](auto x, auto y) { return x <= y; });
  checker.check("a > b", a, b, [](auto x, auto y) { return x > y; });
  checker.check("a >= b", a, b, [](auto x, auto y) { return x >= y; });
  for (const Pair* x : {&a, &b}) {
    checker.check("float(x)", *x, *x, [](auto v, auto) { return static_cast<float>(v); });
    checker.check("double(x)", *x, *x, [](auto v, auto) { return static_cast<double>(v); });
    checker.check("finite(x)", *x, *x, [](auto v, auto) { return isFinite(v); });
    checker.check("NaN(x)", *x, *x, [](auto v, auto) { return isNaN(v); });
    checker.apply("floor(x)", *x, *x, [](auto v, auto) { return floorOf(v); });
    // The nearest integer, where it is defined (below 2^62).
    const P& p = x->portable;
    if (p.isFinite() && (p.significand() == 0 || p.exponent() < 62)) {
      checker.check("nearest(x)", *x, *x, [](auto v, auto) { return nearestInteger(v); });
    }
  }
}

// Runs `rounds` rounds of random operands; returns the digest of every portable result.
std::uint64_t runRounds(std::uint32_t seed, long rounds, std::uint64_t& count) {
  OperandSource source(seed);
  Checker checker;
  for (long round = 0; round < rounds && !checker.failed(); ++round) {
    const Pair a = source.anyExtended(checker);
    const Pair b = source.below(3) == 0 ? source.partner(checker, a) : source.anyExtended(checker);
    checkAll(checker, a, b);
    // Integers in both widths.
    const std::uint64_t bits = source.bits();
    const auto whole = static_cast<std::int32_t>(bits >> source.below(32));
    const Pair i32 = checker.of(whole);
    const Pair i16 = checker.of(static_cast<std::int16_t>(whole));
    checker.apply("int32 * int16", i32, i16, [](auto x, auto y) { return x * y; });
  }
  count = checker.count();
  return checker.digest();
}

Canonical finite(bool negative, int exponent, std::uint64_t significand) {
  return {Canonical::kFinite, negative, exponent, significand};
}

TEST(PortableExtendedTest, RoundsToNearestWithTiesToEven) {
  constexpr std::uint64_t kOne = std::uint64_t{1} << 63;
  const P one(1.0);
  struct Case {
    const char* what;
    P value;
    Canonical expected;
  };
  const Case cases[] = {
      {"1 + 2^-64, a tie, stays even", one + P(0x1p-64), finite(false, 0, kOne)},
      {"1 + 3 x 2^-64, a tie, goes up to even", one + P(0x3p-64), finite(false, 0, kOne + 2)},
      {"1 + 2^-64 + 2^-127 is above the tie", one + (P(0x1p-64) + P(0x1p-127)),
       finite(false, 0, kOne + 1)},
      {"1 - 2^-65 - 2^-128 is below the tie", one - (P(0x1p-65) + P(0x1p-128)),
       finite(false, -1, ~std::uint64_t{0})},
      {"1 / 3", one / P(3), finite(false, -2, 0xAAAA'AAAA'AAAA'AAAB)},
      {"-2 / 3", P(-2) / P(3), finite(true, -1, 0xAAAA'AAAA'AAAA'AAAB)},
      {"(2^32 + 1)^2 needs 65 bits: a tie, stays even", P(0x1.00000001p32) * P(0x1.00000001p32),
       finite(false, 64, kOne + (std::uint64_t{1} << 32))},
      {"the smallest double", P(DBL_TRUE_MIN), finite(false, -1074, kOne)},
      {"the largest int32", P(INT32_MAX), finite(false, 30, 0xFFFF'FFFE'0000'0000)},
      {"the smallest int16", P(std::int16_t{-32768}), finite(true, 15, kOne)},
      {"x - x is +0", P(0.1) - P(0.1), {Canonical::kZero, false}},
      {"-0 + -0 is -0", P(-0.0) + P(-0.0), {Canonical::kZero, true}},
      {"0 / 0", P(0.0) / P(0.0), {Canonical::kNaN}},
      {"infinity - infinity", P(INFINITY) - P(INFINITY), {Canonical::kNaN}},
      {"0 x infinity", P(0.0) * P(INFINITY), {Canonical::kNaN}},
      {"-1 / 0", P(-1) / P(0.0), {Canonical::kInfinity, true}},
      {"floor(-0.5)", floorOf(P(-0.5)), finite(true, 0, kOne)},
      {"floor(-0)", floorOf(P(-0.0)), {Canonical::kZero, true}},
      {"floor(2^62 + 0.5)", floorOf(P(0x1p62) + P(0.5)), finite(false, 62, kOne)},
  };
  for (const Case& c : cases) EXPECT_EQ(canonical(c.value), c.expected) << c.what;
}

TEST(PortableExtendedTest, ConvertsOnceToSingleDoubleAndWhole) {
  const P tiny(0x1p-149);                                    // the smallest single
  EXPECT_EQ(bitsOf(static_cast<float>(tiny * P(0.5))), 0u);  // a tie: to even, zero
  EXPECT_EQ(bitsOf(static_cast<float>(tiny * P(0.5) + P(0x1p-200))), 1u);
  EXPECT_EQ(bitsOf(static_cast<float>(tiny * P(1.5))), 2u);  // a tie: to even, 2 units
  EXPECT_EQ(bitsOf(static_cast<float>(P(0x1.fffffep-127))), 0x0080'0000u);  // up to 2^-126
  EXPECT_EQ(static_cast<float>(P(0x1.ffffffp127) - P(0x1p64)), FLT_MAX);
  EXPECT_EQ(static_cast<float>(P(0x1.ffffffp127)), INFINITY);
  EXPECT_EQ(static_cast<float>(P(1.0) + P(0x1p-24)), 1.0f);
  EXPECT_EQ(static_cast<float>(P(1.0) + P(0x1p-24) + P(0x1p-60)), 1.0f + FLT_EPSILON);
  EXPECT_EQ(static_cast<double>(P(DBL_TRUE_MIN) * P(0.5)), 0.0);
  EXPECT_EQ(static_cast<double>(P(DBL_TRUE_MIN) * P(0.75)), DBL_TRUE_MIN);
  EXPECT_EQ(static_cast<double>(P(DBL_MAX) + P(0x1p970)), INFINITY);  // half a unit: a tie
  EXPECT_EQ(static_cast<double>(P(DBL_MAX) + P(0x1p969)), DBL_MAX);
  EXPECT_EQ(static_cast<double>(P(DBL_MAX) * P(DBL_MAX) / P(DBL_MAX)), DBL_MAX);
  EXPECT_TRUE(std::isnan(static_cast<double>(P(NAN))));
  EXPECT_EQ(bitsOf(static_cast<double>(P(-0.0))), bitsOf(-0.0));

  struct Whole {
    double value;
    std::int64_t expected;
  };
  const Whole wholes[] = {
      {2.5, 2},   {3.5, 4},  {-0.5, 0},          {0.5000000001, 1},
      {-2.5, -2}, {0.49, 0}, {-32768.5, -32768}, {0x1.fffffffffffffp61, 0x3FFF'FFFF'FFFF'FE00}};
  for (const Whole& w : wholes) EXPECT_EQ(nearestInteger(P(w.value)), w.expected) << w.value;
}

TEST(PortableExtendedTest, ComparesAsNumbers) {
  const P nan(NAN);
  EXPECT_TRUE(P(-0.0) == P(0.0));
  EXPECT_FALSE(P(-0.0) < P(0.0));
  EXPECT_TRUE(P(-1.0) < P(-0.5));
  EXPECT_TRUE(P(1.0) < P(1.0) + P(0x1p-63));
  EXPECT_TRUE(P(-INFINITY) < P(-DBL_MAX));
  EXPECT_TRUE(P(DBL_TRUE_MIN) > P(0.0));
  EXPECT_TRUE(P(0x1p-1074) * P(0x1p-1074) > P(0.0));  // no underflow within the program's range
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan < P(1.0) || nan > P(1.0) || nan <= nan || nan >= P(0.0));
  EXPECT_TRUE(isNaN(nan) && !isFinite(nan) && !isFinite(P(INFINITY)) && isFinite(P(DBL_MAX)));
}

// The digest of the first rounds, made on the hardware type: every machine must reach it.
constexpr std::uint32_t kDigestSeed = 20261222;
constexpr long kDigestRounds = 100'000;
constexpr std::uint64_t kDigest = 0xfcbd'51d1'ff61'9821;

TEST(PortableExtendedTest, RandomOperationsGiveTheHardwareResults) {
  std::uint64_t count = 0;
  const std::uint64_t digest = runRounds(kDigestSeed, kDigestRounds, count);
  EXPECT_EQ(digest, kDigest) << std::hex << "digest 0x" << digest;
  RecordProperty("operations", std::to_string(count));
}

// Many more, against the hardware where there is one. GRIDLEVS_EXTENDED_ROUNDS sets the
// number of rounds (each some 40 operations) for a longer run by hand.
TEST(PortableExtendedTest, MillionsOfOperationsMatchTheHardwareBitForBit) {
#if !WITH_HARDWARE_EXTENDED
  GTEST_SKIP() << "no 64-bit-significand long double on this machine to compare with";
#else
#if defined(__SANITIZE_ADDRESS__)
  long rounds = 150'000;  // the sanitizers' build is some five times slower
#else
  long rounds = 1'500'000;
#endif
  if (const char* text = std::getenv("GRIDLEVS_EXTENDED_ROUNDS")) rounds = std::atol(text);
  std::uint64_t count = 0;
  runRounds(1, rounds, count);
  RecordProperty("operations", std::to_string(count));
  std::printf("%llu operations checked\n", static_cast<unsigned long long>(count));
#endif
}

}  // namespace
}  // namespace gridlevs
