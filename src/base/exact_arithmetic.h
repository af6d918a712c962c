// Double-precision shortcuts to the extended-precision formulas: each helper tells whether a
// double result rounds to exactly what the extended formula would give, so that a hot path can
// use the double and fall back to Extended only where that cannot be shown.
#pragma once

#include <bit>
#include <cstdint>

#include "base/bit_cast.h"

namespace gridlevs {

// The double sum a + b, and whether it is exact. TwoSum recovers the rounding error exactly
// (even with subnormals), barring overflow; an overflowing, infinite or NaN operand leaves a
// NaN error, which is not 0. An exact double sum is the exact sum, which extended precision
// holds as well (it has more bits and a wider range), so both continue from the same value.
inline bool sumIsExact(double a, double b, double& sum) {
  const double s = a + b;
  const double bPart = s - a;
  const double aPart = s - bPart;
  const double error = (a - aPart) + (b - bPart);
  sum = s;
  return error == 0;
}

// How rounding a double x to single compares with rounding, to extended precision and then to
// single, the exact value X of ONE operation on exactly held operands, x being X rounded to
// double.
//
// Every single midpoint (a value halfway between neighbouring singles) has 25 significant bits
// and is a double, so rounding to double (monotone) keeps X on the same side of each midpoint
// unless x lands on one. So x, off every midpoint, rounds to the single X rounds to. The
// extended value differs from that only if it lands on a midpoint m while X does not; then
// |X - m| is within half an extended unit, far inside half a double unit, so x = m as well.
// Hence x off every midpoint proves the extended path gives float(x) too.
//
// On a midpoint x may be X itself, or X rounded onto it: only the caller can tell (an exact
// sum or quotient agrees, since the extended value is then X too). The midpoint test reads the
// 29 double bits below the single's 23 fraction bits, which holds for normal singles only:
// values below the normal single range, and values beyond FLT_MAX (where the extended path may
// overflow, error 6), are left out (inRange false). Zero agrees (its sign follows the same IEEE
// rules in both); NaN and infinity are out of range.
struct SingleRounding {
  bool zero;      // x is 0 (or -0)
  bool inRange;   // 2^-126 <= |x| <= FLT_MAX
  bool midpoint;  // in range and exactly halfway between two singles
};

inline SingleRounding singleRoundingOf(double x) {
  constexpr std::uint64_t kSmallestNormalSingle = 0x3810'0000'0000'0000;  // 2^-126
  constexpr std::uint64_t kLargestSingle = 0x47EF'FFFF'E000'0000;         // FLT_MAX
  constexpr std::uint64_t kBelowSingle = 0x1FFF'FFFF;                     // 29 bits
  constexpr std::uint64_t kMidpoint = 0x1000'0000;
  const std::uint64_t bits = bitCast<std::uint64_t>(x);
  const std::uint64_t magnitude = bits & 0x7FFF'FFFF'FFFF'FFFF;
  const bool inRange = magnitude - kSmallestNormalSingle <= kLargestSingle - kSmallestNormalSingle;
  return {magnitude == 0, inRange, inRange && (bits & kBelowSingle) == kMidpoint};
}

// Whether float(x) is what the extended formula stores, x being the double result of one
// operation on exact operands whose exactness the caller does not know.
inline bool roundsToSingleAsExtended(double x) {
  const SingleRounding rounding = singleRoundingOf(x);
  return rounding.zero | (rounding.inRange & !rounding.midpoint);
}

// The same for the double sum s = a + b of exactly held a and b: a sum on a midpoint agrees
// where it is exact (then the extended sum is s as well, and both round s itself). The
// exactness test waits for a midpoint: an inexact sum lands on one only by a 2^-29 chance, and
// callers whose sums are mostly exact (and so often on a midpoint) show them exact beforehand.
inline bool sumRoundsToSingleAsExtended(double a, double b, double s) {
  const SingleRounding rounding = singleRoundingOf(s);
  if (rounding.zero | (rounding.inRange & !rounding.midpoint)) [[likely]]
    return true;
  double exact;
  return rounding.midpoint && sumIsExact(a, b, exact);
}

// The same for the double quotient q = n / d of a double n and a single d. A q on a midpoint
// has 25 significant bits, so q * d (at most 49 bits, inside the double range) is exact, and it
// equals n just when the quotient is exact. (The doubles next to q * d lie a whole unit of it
// away, more than half a unit of q once divided by d, so in fact only an exact quotient meets
// a midpoint; the test costs one product on that rare path and keeps the helper self-evident.)
inline bool quotientRoundsToSingleAsExtended(double n, float d, double q) {
  const SingleRounding rounding = singleRoundingOf(q);
  if (rounding.zero | (rounding.inRange & !rounding.midpoint)) [[likely]]
    return true;
  return rounding.midpoint && q * d == n;
}

// The biased exponent field of a single, subnormals and zero counted as 1, so that a single of
// exponent e is a whole multiple of 2^(e - 150) and below 2^(e - 126) in magnitude. 255 for
// infinities and NaNs. With it a caller can show a whole sum of singles exact: terms that are
// all whole multiples of 2^M, with every partial sum below 2^(M + 53), add up exactly in double.
inline int singleExponent(float value) {
  const auto field = static_cast<int>(bitCast<std::uint32_t>(value) >> 23 & 0xFF);
  return field == 0 ? 1 : field;
}

// Whether a - b is exact in double for singles a and b: their units are 2^(e - 150) and the
// difference is below 2^(max(e) - 125), so exponents at most 28 apart leave it within 53 bits of
// the smaller unit; a zero operand leaves the other. Infinities and NaNs are not exact.
inline bool differenceOfSinglesIsExact(float a, float b) {
  const int ea = singleExponent(a);
  const int eb = singleExponent(b);
  if (ea == 255 || eb == 255) return false;
  return a == 0 || b == 0 || (ea - eb <= 28 && eb - ea <= 28);
}

// For p = the exact product P of two exactly held values, rounded to double: whether rounding
// p to the nearest integer (halves to even) gives what rounding P to extended and then to the
// nearest integer gives, and that integer.
//
// The integer a value rounds to is decided by the half-integers around it, which are doubles
// and extended values alike while |p| < 2^15. By the argument of roundsToSingleAsExtended with
// half-integers in place of single midpoints, p off every half-integer decides the integer of
// P, and so of P rounded to extended. A p exactly on a half-integer may come from a P just
// beside it (world x 160 under the scale 639/320 as a double: exactly 319.5 in double, just
// below it in extended, column 319), so those are left to the extended path, as are values
// near or beyond the 16-bit range and NaN.
inline bool nearestWholeAsExtended(double p, int& whole) {
  if (!(p > -32767.0 && p < 32767.0)) return false;
  // Adding and taking away 1.5 * 2^52 rounds |p| < 2^51 to an integer in the current mode
  // (nearest, halves to even, which the program never changes): the sum's unit is 1. The
  // difference p - rounded is exact (both lie within one unit of each other).
  constexpr double kShift = 0x1.8p52;
  const double rounded = (p + kShift) - kShift;
  const double rest = p - rounded;
  if (rest == 0.5 || rest == -0.5) return false;
  whole = static_cast<int>(rounded);
  return true;
}

}  // namespace gridlevs
