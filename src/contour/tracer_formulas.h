// The tracer's formulas, each stored in single precision, in one shape: a double evaluation
// that says whether it provably stores the single the formula evaluated in extended precision
// stores (see exact_arithmetic.h), and the extended evaluation itself, used where that cannot
// be shown. `store` takes the double where it may and otherwise, rarely and out of line, the
// extended formula, which raises error 6 at the caller's place when the result leaves the
// single range.
#pragma once

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "base/arithmetic.h"
#include "base/exact_arithmetic.h"
#include "base/extended.h"
#include "base/source_location.h"

namespace gridlevs::tracing {

using Where = SourceLocation;

// Scan positions inside a cell, in cell units.
inline constexpr std::array<float, 5> kScan{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// Rounds a result to single precision where it is stored; beyond the single range it is error
// 6, raised by toSingle at the caller's place. The common case stays inline.
inline float stored(Extended value, Where where = Where::current()) {
  const float single = static_cast<float>(value);
  if (!std::isfinite(single)) [[unlikely]] {
    return toSingle(value, where);
  }
  return single;
}

template <typename Formula>
[[gnu::noinline, gnu::cold]] float storeExtended(const Formula& formula, Where where) {
  return stored(formula.extended(), where);
}

// The formula's stored result.
template <typename Formula>
inline float store(const Formula& formula, Where where = Where::current()) {
  float result;
  if (formula.fast(result)) [[likely]] {
    return result;
  }
  return storeExtended(formula, where);
}

template <typename Formula>
[[gnu::noinline, gnu::cold]] bool storeExtendedIfInRange(const Formula& formula, float& result) {
  result = static_cast<float>(formula.extended());
  return std::isfinite(result);
}

// Stores the formula's result in `result`; false where storing it would raise error 6. (A flag
// and a place rather than an optional: that one is put together in memory and read back whole,
// which stalls.)
template <typename Formula>
inline bool storeIfInRange(const Formula& formula, float& result) {
  if (formula.fast(result)) [[likely]] {
    return true;
  }
  return storeExtendedIfInRange(formula, result);
}

// a - b: the double difference is one rounding of exact operands.
struct Difference {
  float a, b;
  bool fast(float& result) const {
    const double sum = static_cast<double>(a) - b;
    result = static_cast<float>(sum);
    return sumRoundsToSingleAsExtended(a, -static_cast<double>(b), sum);
  }
  Extended extended() const { return static_cast<Extended>(a) - b; }
};

// z11 - b - dx - dy, left to right: where the first two differences are exact in double they
// are the exact values extended precision holds too, and the last one is one rounding of exact
// operands.
struct CrossTerm {
  float z11, b, dx, dy;
  bool fast(float& result) const {
    double first;
    double second;
    if (!sumIsExact(z11, -static_cast<double>(b), first) ||
        !sumIsExact(first, -static_cast<double>(dx), second)) {
      return false;
    }
    const double sum = second - dy;
    result = static_cast<float>(sum);
    return sumRoundsToSingleAsExtended(second, -static_cast<double>(dy), sum);
  }
  Extended extended() const { return static_cast<Extended>(z11) - b - dx - dy; }
};

// a * s + c: the product of two singles has at most 48 bits, so it is exact in double (as in
// extended), and the sum is one rounding of exact operands.
struct ProductSum {
  float a, s, c;
  bool fast(float& result) const {
    const double product = static_cast<double>(a) * s;
    const double sum = product + c;
    result = static_cast<float>(sum);
    return sumRoundsToSingleAsExtended(product, c, sum);
  }
  Extended extended() const { return static_cast<Extended>(a) * s + c; }
};

// a + c, one rounding of exact operands.
struct Sum {
  float a, c;
  bool fast(float& result) const {
    const double sum = static_cast<double>(a) + c;
    result = static_cast<float>(sum);
    return sumRoundsToSingleAsExtended(a, c, sum);
  }
  Extended extended() const { return static_cast<Extended>(a) + c; }
};

// ((level - b) - t * s) / d, d not 0: where the rise, t * s (singles) and their difference are
// exact in double, the numerator is the exact value extended precision holds too, and the
// quotient is one rounding of exact operands. `numeratorExact` says the caller has shown the
// numerator exact for this level and cell; `rise` is then level - b, exact.
struct Quotient {
  float level, b, t, s, d;
  double rise;
  bool numeratorExact;
  bool fast(float& result) const {
    double numerator = 0;
    bool exact = numeratorExact;
    if (exact) {
      numerator = rise - static_cast<double>(t) * s;
    } else {
      double difference;
      exact = sumIsExact(level, -static_cast<double>(b), difference) &&
              sumIsExact(difference, -(static_cast<double>(t) * s), numerator);
    }
    const double q = numerator / d;
    result = static_cast<float>(q);
    return exact && quotientRoundsToSingleAsExtended(numerator, d, q);
  }
  Extended extended() const {
    const Extended difference = static_cast<Extended>(level) - b;
    return (difference - static_cast<Extended>(t) * s) / d;
  }
};

// The points of one pass, all scan lines at once, where the cell's divisors and the level's
// numerators are proven exact: at scan position s the divisor d = dxy * s + c (exact, so its
// single is that of the extended sum) and t = (rise - e * s) / d, rise = level - b. Bit k of
// `points` is set where scan line k yields a point (d not 0, t within 0 ... 1). False where some
// quotient with a non-zero divisor is not proven: the pass then goes scan line by scan line,
// with the extended formulas where they are needed. Without branches on the data, so that the
// divisions overlap and nothing is mispredicted.
struct ScanResults {
  std::array<float, 5> t;
  unsigned points;
};

inline bool provenPass(float dxy, float c, float e, double rise, ScanResults& results) {
  bool proven = true;
  unsigned points = 0;
  for (std::size_t k = 0; k < kScan.size(); ++k) {
    const float s = kScan[k];
    const float d = static_cast<float>(static_cast<double>(dxy) * s + c);
    const double numerator = rise - static_cast<double>(e) * s;
    const double q = numerator / d;
    const float t = static_cast<float>(q);
    results.t[k] = t;
    const SingleRounding rounding = singleRoundingOf(q);
    const bool agrees = rounding.zero | (rounding.inRange & !rounding.midpoint) |
                        (rounding.midpoint & (q * d == numerator));
    const bool nonZero = d != 0;
    proven &= !nonZero | agrees;
    points |= static_cast<unsigned>(nonZero & (t >= 0) & (t <= 1)) << k;
  }
  results.points = points;
  return proven;
}

// A world coordinate: scale * t + offset, stored, plus the origin, stored again.
[[gnu::always_inline]] inline float coordinate(float scale, float t, float offset, float origin,
                                               Where where = Where::current()) {
  return store(Sum{store(ProductSum{scale, t, offset}, where), origin}, where);
}

// The same where both steps are proven; nothing where either needs the extended formula.
inline std::optional<float> provenCoordinate(float scale, float t, float offset, float origin) {
  float inner;
  float outer;
  if (!ProductSum{scale, t, offset}.fast(inner) || !Sum{inner, origin}.fast(outer)) {
    return std::nullopt;
  }
  return outer;
}

// The divisors dxy * s + t of a pass, s = k / 4 for k = 0 ... 4: dxy * s is a whole multiple of
// 2^(e(dxy) - 152) and t of 2^(e(t) - 150) (singleExponent); their sum is below
// 2^(max(e) - 125). With the exponents at most 26 apart every partial sum is below 2^(M + 53)
// for the smaller unit 2^M, so the double sum is exact; a zero term leaves one exact term. An
// exact sum below FLT_MAX rounds to the single the extended sum (the same exact value) gives.
inline bool divisorsExact(float dxy, float t) {
  const bool exponentsClose =
      dxy == 0 || t == 0 || std::abs(singleExponent(dxy) - singleExponent(t)) <= 26;
  return exponentsClose &&
         std::abs(static_cast<double>(dxy)) + std::abs(static_cast<double>(t)) < FLT_MAX;
}

// Each numerator (level - b) - t * s, t = dy or dx, has terms that are whole multiples of
// 2^(e - 150) for level and b and of 2^(e(t) - 152) for t * s, and its partial sums are below
// 3 * 2^(max(e) - 126) < 2^(max(e) - 124). Exponents of the non-zero terms at most 25 apart make
// every partial sum exact in double (and so the numerator the value extended precision holds).
// Infinities and NaNs (exponent 255) are left out. `lowExponent` and `highExponent` are those of
// the cell's non-zero b, dx and dy.
inline bool numeratorsExact(std::uint8_t lowExponent, std::uint8_t highExponent, float level) {
  int low = lowExponent;
  int high = highExponent;
  if (level != 0) {
    const int e = singleExponent(level);
    low = std::min(low, e);
    high = std::max(high, e);
  }
  return high - low <= 25 && high < 255;
}

}  // namespace gridlevs::tracing
