// Extended precision, the one arithmetic every formula of the program is evaluated in: a
// 64-bit significand, rounding to nearest with ties to even.
//
// Where the compiler's long double is that format (the x87 format of x86-64) Extended is long
// double itself; everywhere else it is PortableExtended (base/portable_extended.h), which
// gives the same results bit for bit. The build option GRIDLEVS_PORTABLE_EXTENDED forces the
// portable type, so that both can be tested on one machine.
//
// The program uses only what both provide: construction from float, double and 16- and 32-bit
// integers (each exact), + - * / and the comparisons, static_cast to float and double (each
// rounded once, to nearest, ties to even), and the functions below. Values are written through
// the type (Extended(2.5), never a long double literal).
#pragma once

#include <cfloat>
#include <cstdint>

// Every float and double operation is rounded in its own precision: the double shortcuts to
// the extended formulas rely on it, so no excess precision may creep in.
static_assert(FLT_EVAL_METHOD == 0, "float and double operations must round in their own type");

#if defined(GRIDLEVS_PORTABLE_EXTENDED) || LDBL_MANT_DIG != 64
#include "base/portable_extended.h"

namespace gridlevs {
using Extended = PortableExtended;
}  // namespace gridlevs

#else
#include <cmath>

namespace gridlevs {

using Extended = long double;

inline bool isFinite(Extended value) {
  return std::isfinite(value);
}

inline bool isNaN(Extended value) {
  return std::isnan(value);
}

// The nearest integer, halves to even; |value| must be below 2^63.
inline std::int64_t nearestInteger(Extended value) {
  return std::llrint(value);
}

// Rounded toward minus infinity.
inline Extended floorOf(Extended value) {
  return std::floor(value);
}

}  // namespace gridlevs
#endif
