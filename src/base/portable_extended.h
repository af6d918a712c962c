// Extended precision in plain integer arithmetic, for machines whose long double is not the
// 64-bit-significand format (arm64, WebAssembly). It gives the results of that format bit for
// bit in everything the program asks of Extended (base/extended.h): a 64-bit significand and
// rounding to nearest with ties to even in + - * /, exact comparisons, exact construction from
// float, double and 16- and 32-bit integers, conversion to float and double rounded once
// (subnormal results included), the nearest integer (halves to even) and the floor.
//
// A value is (-1)^negative x significand x 2^(exponent - 63), the significand normalised to
// [2^63, 2^64). The exponent is a 32-bit integer, far wider than the 15 bits of the hardware
// format, so the type has neither subnormals nor overflow of its own. That changes no result of
// the program: its formulas take singles, doubles and small integers and combine at most a few
// of them. The extremes are the pixel mapping's (x - left) x scale, at most 2^1025 x 2^1024 =
// 2^2049 and at least 2^-1074 x 2^-1074 = 2^-2148 in magnitude, and the tracer's quotients,
// within 2^-600 ... 2^600; the hardware format holds 2^-16382 ... 2^16384 without a subnormal,
// so it neither overflows nor underflows on them, and both types round every operation at the
// same bit. Only rounding to float or double, where the value leaves their range, overflows
// (to infinity) or goes subnormal, and there both round alike too.
//
// Zero, infinity and NaN have a significand of 0 and exponents of their own. A NaN carries no
// payload: every NaN is the same NaN, which the program only ever tests for.
#pragma once

#include <cstdint>

namespace gridlevs {

class PortableExtended {
 public:
  constexpr PortableExtended() = default;  // +0

  [[gnu::always_inline]] constexpr PortableExtended(
      double value) {  // NOLINT: exact, as the hardware type converts
    const auto bits = __builtin_bit_cast(std::uint64_t, value);
    negative_ = static_cast<std::uint32_t>(bits >> 63);
    const auto field = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & 0xF'FFFF'FFFF'FFFF;
    if (field == 0x7FF) {
      exponent_ = fraction == 0 ? kInfinity : kNaN;
    } else if (field != 0) {
      significand_ = (fraction | std::uint64_t{1} << 52) << 11;
      exponent_ = field - 1023;
    } else if (fraction != 0) {  // subnormal: fraction x 2^-1074
      const int shift = __builtin_clzll(fraction);
      significand_ = fraction << shift;
      exponent_ = -1011 - shift;
    }
  }
  [[gnu::always_inline]] constexpr PortableExtended(float value)
      : PortableExtended(static_cast<double>(value)) {}
  [[gnu::always_inline]] constexpr PortableExtended(std::int32_t value) {
    if (value == 0) return;
    negative_ = value < 0;
    const std::uint64_t magnitude =
        negative_ ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int shift = __builtin_clzll(magnitude);
    significand_ = magnitude << shift;
    exponent_ = 63 - shift;
  }
  constexpr PortableExtended(std::int16_t value) : PortableExtended(std::int32_t{value}) {}

  [[gnu::always_inline]] explicit constexpr operator double() const {
    return toBinary<double, std::uint64_t, 52, 1023>();
  }
  [[gnu::always_inline]] explicit constexpr operator float() const {
    return toBinary<float, std::uint32_t, 23, 127>();
  }

  constexpr bool isFinite() const { return exponent_ < kInfinity; }
  constexpr bool isNaN() const { return exponent_ == kNaN; }

  // The parts of a finite non-zero value: value = (-1)^negative x significand x
  // 2^(exponent - 63), the significand's top bit set. A zero has significand 0.
  constexpr bool negative() const { return negative_ != 0; }
  constexpr int exponent() const { return exponent_; }
  constexpr std::uint64_t significand() const { return significand_; }

  [[gnu::always_inline]] friend constexpr PortableExtended operator-(PortableExtended a) {
    a.negative_ ^= 1;
    return a;
  }

  [[gnu::always_inline]] friend constexpr PortableExtended operator+(PortableExtended a,
                                                                     PortableExtended b) {
    if ((a.significand_ & b.significand_) >> 63) [[likely]] {
      return sum(a, b.negative_, b.significand_, b.exponent_);
    }
    return specialSum(a, b);
  }
  [[gnu::always_inline]] friend constexpr PortableExtended operator-(PortableExtended a,
                                                                     PortableExtended b) {
    return a + -b;
  }

  [[gnu::always_inline]] friend constexpr PortableExtended operator*(PortableExtended a,
                                                                     PortableExtended b) {
    const std::uint32_t negative = a.negative_ ^ b.negative_;
    if ((a.significand_ & b.significand_) >> 63) [[likely]] {
      // [2^126, 2^128): one or two whole bits, and exact below them.
      Wide product = static_cast<Wide>(a.significand_) * b.significand_;
      const int top = static_cast<int>(product >> 127);
      product <<= 1 - top;
      return rounded(negative, a.exponent_ + b.exponent_ + top, product);
    }
    if (a.isNaN() || b.isNaN()) return nan();
    const bool infinite = a.exponent_ == kInfinity || b.exponent_ == kInfinity;
    const bool zero = a.exponent_ == kZero || b.exponent_ == kZero;
    if (infinite && zero) return nan();
    return special(negative, infinite ? kInfinity : kZero);
  }

  [[gnu::always_inline]] friend constexpr PortableExtended operator/(PortableExtended a,
                                                                     PortableExtended b) {
    const std::uint32_t negative = a.negative_ ^ b.negative_;
    if ((a.significand_ & b.significand_) >> 63) [[likely]] {
      // The quotient of the significands scaled by 2^64 lies in (2^63, 2^65).
      const Wide dividend = static_cast<Wide>(a.significand_) << 64;
      const Wide quotient = dividend / b.significand_;
      const auto remainder = static_cast<std::uint64_t>(dividend - quotient * b.significand_);
      std::uint64_t result;
      bool up;
      int exponent = a.exponent_ - b.exponent_;
      if (quotient >> 64) {  // 65 bits: the last is the rounding bit
        result = static_cast<std::uint64_t>(quotient >> 1);
        up = (quotient & 1) && (remainder != 0 || (result & 1));
      } else {  // 64 bits: the remainder against half the divisor decides
        result = static_cast<std::uint64_t>(quotient);
        const std::uint64_t rest = b.significand_ - remainder;
        up = remainder > rest || (remainder == rest && (result & 1));
        --exponent;
      }
      return roundedUp(negative, exponent, result, up);
    }
    if (a.isNaN() || b.isNaN()) return nan();
    const int ea = a.exponent_;
    const int eb = b.exponent_;
    if (ea == eb) return nan();  // 0 / 0 or infinity / infinity
    if (ea == kInfinity || eb == kZero) return special(negative, kInfinity);
    return special(negative, kZero);  // 0 / x or x / infinity
  }

  friend constexpr bool operator==(PortableExtended a, PortableExtended b) {
    if (a.isNaN() || b.isNaN()) return false;
    const bool bothZero = a.exponent_ == kZero && b.exponent_ == kZero;
    return bothZero || (a.negative_ == b.negative_ && a.exponent_ == b.exponent_ &&
                        a.significand_ == b.significand_);
  }
  friend constexpr bool operator<(PortableExtended a, PortableExtended b) {
    if (a.isNaN() || b.isNaN()) return false;
    const Wide ka = a.magnitudeKey();
    const Wide kb = b.magnitudeKey();
    if (a.negative_ != b.negative_) return a.negative_ && (ka | kb) != 0;
    return a.negative_ ? kb < ka : ka < kb;
  }
  friend constexpr bool operator>(PortableExtended a, PortableExtended b) { return b < a; }
  friend constexpr bool operator<=(PortableExtended a, PortableExtended b) {
    return a < b || a == b;
  }
  friend constexpr bool operator>=(PortableExtended a, PortableExtended b) { return b <= a; }

  // The nearest integer, halves to even; |value| must be below 2^63 (else, or for a NaN, the
  // result is the most negative integer, as the hardware gives).
  constexpr std::int64_t nearestInteger() const {
    const int e = exponent_;
    if (e < -1) return 0;  // below one half, and zero
    if (e > 62) return INT64_MIN;
    const std::uint64_t whole = e < 0 ? 0 : significand_ >> (63 - e);
    const std::uint64_t rest = significand_ << (e + 1);  // the fraction, at the top
    const std::uint64_t half = std::uint64_t{1} << 63;
    const std::uint64_t magnitude = whole + (rest > half || (rest == half && (whole & 1)));
    return static_cast<std::int64_t>(negative_ ? 0 - magnitude : magnitude);
  }

  // Rounded toward minus infinity.
  constexpr PortableExtended floor() const {
    const int e = exponent_;
    if (!(significand_ >> 63) || e >= 63) return *this;  // zero, infinity, NaN, or whole
    if (e < 0) return negative_ ? PortableExtended(-1) : PortableExtended();
    const std::uint64_t fraction = ~std::uint64_t{0} >> (e + 1);
    if ((significand_ & fraction) == 0) return *this;
    PortableExtended result = *this;
    result.significand_ &= ~fraction;
    if (negative_) {  // one unit of the last whole bit more
      result.significand_ += fraction + 1;
      if (result.significand_ == 0) {
        result.significand_ = std::uint64_t{1} << 63;
        ++result.exponent_;
      }
    }
    return result;
  }

 private:
  using Wide = unsigned __int128;

  static constexpr int kZero = INT32_MIN;
  static constexpr int kInfinity = INT32_MAX - 1;
  static constexpr int kNaN = INT32_MAX;

  static constexpr PortableExtended special(std::uint32_t negative, int exponent) {
    PortableExtended value;
    value.negative_ = negative;
    value.exponent_ = exponent;
    return value;
  }
  static constexpr PortableExtended nan() { return special(0, kNaN); }

  // The 128-bit magnitude of a value, ordered as the magnitudes are (zero lowest, infinity
  // highest; not for NaN).
  constexpr Wide magnitudeKey() const {
    return static_cast<Wide>(static_cast<std::uint32_t>(exponent_) ^ 0x8000'0000u) << 64 |
           significand_;
  }

  // The value (-1)^negative x bits x 2^(exponent - 127), bit 127 of bits set, rounded to 64 bits.
  [[gnu::always_inline]] static constexpr PortableExtended rounded(std::uint32_t negative,
                                                                   int exponent, Wide bits) {
    const auto high = static_cast<std::uint64_t>(bits >> 64);
    const auto low = static_cast<std::uint64_t>(bits);
    const std::uint64_t half = std::uint64_t{1} << 63;
    return roundedUp(negative, exponent, high, low > half || (low == half && (high & 1)));
  }

  [[gnu::always_inline]] static constexpr PortableExtended roundedUp(std::uint32_t negative,
                                                                     int exponent,
                                                                     std::uint64_t significand,
                                                                     bool up) {
    PortableExtended value;
    value.negative_ = negative;
    value.significand_ = significand + up;
    value.exponent_ = exponent;
    if (value.significand_ == 0) {  // carried out of the top bit
      value.significand_ = std::uint64_t{1} << 63;
      ++value.exponent_;
    }
    return value;
  }

  // a + b for non-zero finite a and b. The larger magnitude's significand is placed at bit 126
  // of a 128-bit word, the smaller one shifted down to its place below it, and the bits shifted
  // out kept as a sticky bit at bit 0. That is exact where the exponents are at most 1 apart;
  // otherwise the result moves at most 2 bits up, so the sticky bit stays far below the
  // rounding bit, and the sum, odd, falls on the same side of every rounding boundary as the
  // exact one.
  [[gnu::always_inline]] static constexpr PortableExtended sum(PortableExtended a,
                                                               std::uint32_t negativeB,
                                                               std::uint64_t significandB,
                                                               int exponentB) {
    std::uint32_t negative = a.negative_;
    std::uint64_t big = a.significand_;
    std::uint64_t small = significandB;
    int exponent = a.exponent_;
    int other = exponentB;
    if (exponent < other || (exponent == other && big < small)) {
      negative = negativeB;
      big = significandB;
      small = a.significand_;
      exponent = exponentB;
      other = a.exponent_;
    }
    const auto distance = static_cast<std::uint64_t>(static_cast<std::int64_t>(exponent) - other);
    const Wide high = static_cast<Wide>(big) << 63;
    Wide low = 1;  // all below the sticky bit
    if (distance < 127) {
      const Wide placed = static_cast<Wide>(small) << 63;
      low = placed >> distance;
      low |= (low << distance) != placed;
    }
    Wide total;
    if (a.negative_ == negativeB) {
      total = high + low;
    } else {
      total = high - low;
      if (total == 0) return PortableExtended();  // x - x is +0
    }
    const auto top = static_cast<std::uint64_t>(total >> 64);
    const int shift =
        top != 0 ? __builtin_clzll(top) : 64 + __builtin_clzll(static_cast<std::uint64_t>(total));
    return rounded(negative, exponent + 1 - shift, total << shift);
  }

  // a + b where either is zero, infinite or NaN.
  static constexpr PortableExtended specialSum(PortableExtended a, PortableExtended b) {
    if (a.isNaN() || b.isNaN()) return nan();
    if (a.exponent_ == kInfinity) {
      return b.exponent_ == kInfinity && b.negative_ != a.negative_ ? nan() : a;
    }
    if (b.exponent_ == kInfinity) return b;
    if (b.exponent_ == kZero) {
      // Two zeros add to -0 only where both are -0.
      return a.exponent_ == kZero ? special(a.negative_ & b.negative_, kZero) : a;
    }
    return b;  // a is zero
  }

  // Rounded once to a binary format of `fraction` fraction bits and exponent bias `bias`,
  // subnormals included: the significand's `fraction` + 1 top bits are kept (fewer below the
  // normal range), the rest decides the rounding, and the carry of a rounding up runs on into
  // the exponent field, up to infinity.
  template <typename Binary, typename Bits, int fraction, int bias>
  [[gnu::always_inline]] constexpr Binary toBinary() const {
    constexpr int kDropped = 63 - fraction;
    const Bits sign = static_cast<Bits>(negative_) << (8 * sizeof(Bits) - 1);
    constexpr Bits kInfinityBits = static_cast<Bits>((2 * bias + 1)) << fraction;
    Bits magnitude = 0;
    const int e = exponent_;
    if (e == kNaN) {
      magnitude = kInfinityBits | static_cast<Bits>(Bits{1} << (fraction - 1));
    } else if (e > bias) {
      magnitude = kInfinityBits;  // infinity, or a finite value beyond the range
    } else if (e >= 1 - bias) {
      const std::uint64_t kept = significand_ >> kDropped;
      const std::uint64_t rest = significand_ & ((std::uint64_t{1} << kDropped) - 1);
      const std::uint64_t half = std::uint64_t{1} << (kDropped - 1);
      const bool up = rest > half || (rest == half && (kept & 1));
      magnitude =
          static_cast<Bits>((static_cast<std::uint64_t>(e + bias - 1) << fraction) + kept + up);
    } else if (e != kZero) {
      const int dropped = kDropped + (1 - bias - e);  // more than kDropped
      if (dropped <= 64) {
        const std::uint64_t kept = dropped == 64 ? 0 : significand_ >> dropped;
        const std::uint64_t rest =
            dropped == 64 ? significand_ : significand_ & ((std::uint64_t{1} << dropped) - 1);
        const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
        magnitude = static_cast<Bits>(kept + (rest > half || (rest == half && (kept & 1))));
      }  // else below half the smallest subnormal: zero
    }
    return __builtin_bit_cast(Binary, static_cast<Bits>(sign | magnitude));
  }

  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = kZero;
  std::uint32_t negative_ = 0;
};

inline bool isFinite(PortableExtended value) {
  return value.isFinite();
}

inline bool isNaN(PortableExtended value) {
  return value.isNaN();
}

inline std::int64_t nearestInteger(PortableExtended value) {
  return value.nearestInteger();
}

inline PortableExtended floorOf(PortableExtended value) {
  return value.floor();
}

}  // namespace gridlevs
