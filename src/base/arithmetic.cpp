#include "base/arithmetic.h"

#include <cfenv>
#include <cmath>

#include "base/run_time_error.h"

namespace gridlevs {

float toSingle(Extended value, SourceLocation where) {
  if (!isFinite(value)) raiseError(errors::kOverflow, where);
  // The conversion rounds once, to nearest with ties to even.
  const float single = static_cast<float>(value);
  if (std::isinf(single)) raiseError(errors::kOverflow, where);
  return single;
}

std::int16_t toInt16(Extended value, SourceLocation where) {
  // The range test comes first, on the unrounded value, so that the rounding itself (nearest,
  // ties to even) can go straight to a 64-bit integer.
  if (!(value >= Extended(-32768.5) && value <= Extended(32767.5))) {
    raiseError(errors::kOverflow, where);
  }
  const std::int64_t rounded = nearestInteger(value);
  if (rounded < -32768 || rounded > 32767) raiseError(errors::kOverflow, where);
  return static_cast<std::int16_t>(rounded);
}

Extended divide(Extended dividend, Extended divisor, SourceLocation where) {
  if (divisor == 0) {
    raiseError(dividend == 0 || isNaN(dividend) ? errors::kOverflow : errors::kDivisionByZero,
               where);
  }
  return dividend / divisor;
}

}  // namespace gridlevs
