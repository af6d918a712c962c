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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The points of both passes, all scan lines at once, where the level's numerators are proven
// exact: pass A at scan position s has the divisor d = dxy * s + dx and t = (rise - dy * s) / d,
// pass B d = dxy * s + dy and t = (rise - dx * s) / d, rise = level - b. Where the pass's
// divisors are exact (divisorsExact) each d is the single the extended sum gives. Bit k of a
// pass's `points` is set where scan line k yields a point (d not 0, t within 0 ... 1), bit k of
// `below` where it yields none because t is below 0 (d not 0), and `proven` says every quotient of
// the pass with a non-zero divisor stores, as a single, what the extended one stores (the test of
// quotientRoundsToSingleAsExtended). Where it does not, the pass goes scan line by scan line, with
// the extended formulas where they are needed.
//
// The two passes are the two lanes of a pair of doubles (one vector register on x86-64 and
// arm64; elsewhere the compiler works the lanes one by one): each lane's operations are the
// IEEE double and single operations of the plain formulas, rounded to nearest, so every lane
// holds the bits the formulas one by one give. Without branches on the data, so that the
// divisions overlap and nothing is mispredicted.
struct ScanResults {
  std::array<float, 5> t;
  unsigned points;
  unsigned below;
  bool proven;
};

struct PassResults {
  ScanResults a;
  ScanResults b;
};

#if defined(__SSE2__)
// SSE2 (every x86-64): the comparisons' masks combined by bitwise operations and gathered by
// movemask, which the generic form below does not become.
inline void provenPasses(float dxy, float dx, float dy, double rise, PassResults& results) {
  const __m128d c = _mm_set_pd(dy, dx);  // lane 0 pass A, lane 1 pass B
  const __m128d e = _mm_set_pd(dx, dy);
  const __m128d xy = _mm_set1_pd(dxy);
  const __m128d rises = _mm_set1_pd(rise);
  const __m128d zero = _mm_setzero_pd();
  const __m128d one = _mm_set1_pd(1.0);
  const __m128d smallest = _mm_set1_pd(0x1p-126);  // the smallest normal single
  const __m128d largest = _mm_set1_pd(FLT_MAX);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFF'FFFF'FFFF'FFFF));
  // The 29 double bits below a single's are in the low word of each lane: the midpoint test
  // compares words, then spreads the low word's answer over its lane.
  const __m128i below = _mm_set1_epi64x(0x1FFF'FFFF);
  const __m128i midpoint = _mm_set1_epi64x(0x1000'0000);
  __m128d refused = zero;
  unsigned pointsA = 0;
  unsigned pointsB = 0;
  unsigned belowA = 0;
  unsigned belowB = 0;
#pragma GCC unroll 5
  for (std::size_t k = 0; k < kScan.size(); ++k) {
    const __m128d scan = _mm_set1_pd(kScan[k]);
    const __m128d d = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(xy, scan), c)));
    const __m128d numerator = _mm_sub_pd(rises, _mm_mul_pd(e, scan));
    const __m128d q = _mm_div_pd(numerator, d);
    const __m128 t = _mm_cvtpd_ps(q);
    results.a.t[k] = _mm_cvtss_f32(t);
    results.b.t[k] = _mm_cvtss_f32(_mm_shuffle_ps(t, t, 1));
    const __m128d tWide = _mm_cvtps_pd(t);
    const __m128d size = _mm_and_pd(q, magnitude);
    const __m128d isZero = _mm_cmpeq_pd(q, zero);
    const __m128d inRange = _mm_and_pd(_mm_cmpge_pd(size, smallest), _mm_cmple_pd(size, largest));
    const __m128i words = _mm_cmpeq_epi32(_mm_and_si128(_mm_castpd_si128(q), below), midpoint);
    const __m128d onMidpoint =
        _mm_and_pd(inRange, _mm_castsi128_pd(_mm_shuffle_epi32(words, 0xA0)));
    const __m128d exact = _mm_cmpeq_pd(_mm_mul_pd(q, d), numerator);
    const __m128d agrees = _mm_or_pd(_mm_or_pd(isZero, _mm_andnot_pd(onMidpoint, inRange)),
                                     _mm_and_pd(onMidpoint, exact));
    const __m128d nonZero = _mm_cmpneq_pd(d, zero);
    refused = _mm_or_pd(refused, _mm_andnot_pd(agrees, nonZero));
    const __m128d inside =
        _mm_and_pd(nonZero, _mm_and_pd(_mm_cmpge_pd(tWide, zero), _mm_cmple_pd(tWide, one)));
    const auto lanes = static_cast<unsigned>(_mm_movemask_pd(inside));
    pointsA |= (lanes & 1u) << k;
    pointsB |= (lanes >> 1) << k;
    const auto under =
        static_cast<unsigned>(_mm_movemask_pd(_mm_and_pd(nonZero, _mm_cmplt_pd(tWide, zero))));
    belowA |= (under & 1u) << k;
    belowB |= (under >> 1) << k;
  }
  const auto refusedLanes = static_cast<unsigned>(_mm_movemask_pd(refused));
  results.a.points = pointsA;
  results.b.points = pointsB;
  results.a.below = belowA;
  results.b.below = belowB;
  results.a.proven = (refusedLanes & 1u) == 0;
  results.b.proven = (refusedLanes & 2u) == 0;
}
#else
inline void provenPasses(float dxy, float dx, float dy, double rise, PassResults& results) {
  using Doubles = double __attribute__((vector_size(16)));
  using Floats = float __attribute__((vector_size(8)));
  using Bits = std::int64_t __attribute__((vector_size(16)));
  using Words = std::int32_t __attribute__((vector_size(16)));
  const Doubles c{static_cast<double>(dx), static_cast<double>(dy)};
  const Doubles e{static_cast<double>(dy), static_cast<double>(dx)};
  const Doubles xy{static_cast<double>(dxy), static_cast<double>(dxy)};
  const Doubles rises{rise, rise};
  const Doubles zero{0.0, 0.0};
  const Doubles one{1.0, 1.0};
  const Doubles smallest{0x1p-126, 0x1p-126};  // the smallest normal single
  const Doubles largest{FLT_MAX, FLT_MAX};
  const Bits magnitude{0x7FFF'FFFF'FFFF'FFFF, 0x7FFF'FFFF'FFFF'FFFF};
  // The 29 double bits below a single's lie in the low word of each lane (little-endian lanes
  // on every target built for): the midpoint test compares words, then spreads the low word's
  // answer over its lane.
  const Words lowBits{0x1FFF'FFFF, 0, 0x1FFF'FFFF, 0};
  const Words midpoint{0x1000'0000, 0, 0x1000'0000, 0};
  Bits refused{0, 0};
  Bits points{0, 0};
  Bits below{0, 0};
#pragma GCC unroll 5
  for (std::size_t k = 0; k < kScan.size(); ++k) {
    const double s = kScan[k];
    const Doubles scan{s, s};
    const Doubles d =
        __builtin_convertvector(__builtin_convertvector(xy * scan + c, Floats), Doubles);
    const Doubles numerator = rises - e * scan;
    const Doubles q = numerator / d;
    const Floats t = __builtin_convertvector(q, Floats);
    results.a.t[k] = t[0];
    results.b.t[k] = t[1];
    const Doubles tWide = __builtin_convertvector(t, Doubles);
    // singleRoundingOf(q) and the quotient's test, lane by lane.
    const auto size = reinterpret_cast<Doubles>(reinterpret_cast<Bits>(q) & magnitude);
    const Bits isZero = q == zero;
    const Bits inRange = (size >= smallest) & (size <= largest);
    const Words lowWords = (reinterpret_cast<Words>(q) & lowBits) == midpoint;
    const auto onMidpoint =
        inRange & reinterpret_cast<Bits>(__builtin_shufflevector(lowWords, lowWords, 0, 0, 2, 2));
    const Bits agrees = isZero | (inRange & ~onMidpoint) | (onMidpoint & (q * d == numerator));
    const Bits nonZero = d != zero;
    refused |= nonZero & ~agrees;
    const Bits bit{std::int64_t{1} << k, std::int64_t{1} << k};
    points |= nonZero & (tWide >= zero) & (tWide <= one) & bit;
    below |= nonZero & (tWide < zero) & bit;
  }
  results.a.points = static_cast<unsigned>(points[0]);
  results.b.points = static_cast<unsigned>(points[1]);
  results.a.below = static_cast<unsigned>(below[0]);
  results.b.below = static_cast<unsigned>(below[1]);
  results.a.proven = refused[0] == 0;
  results.b.proven = refused[1] == 0;
}
#endif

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
