#include "base/arithmetic.h"

#include <cfenv>
#include <cmath>

#include "base/run_time_error.h"

namespace gridlevs {

float toSingle(Extended value, std::source_location where) {
  if (!std::isfinite(value)) raiseError(errors::kOverflow, where);
  // The conversion rounds in the current mode, which the program never changes from nearest.
  const float single = static_cast<float>(value);
  if (std::isinf(single)) raiseError(errors::kOverflow, where);
  return single;
}

std::int16_t toInt16(Extended value, std::source_location where) {
  // The range test comes first, on the unrounded value, so that the rounding itself can use
  // the fast integer conversion (it rounds in the current mode: nearest, ties to even).
  if (!(value >= -32768.5L && value <= 32767.5L)) raiseError(errors::kOverflow, where);
  const long rounded = std::lrintl(value);
  if (rounded < -32768 || rounded > 32767) raiseError(errors::kOverflow, where);
  return static_cast<std::int16_t>(rounded);
}

Extended divide(Extended dividend, Extended divisor, std::source_location where) {
  if (divisor == 0) {
    raiseError(dividend == 0 || std::isnan(dividend) ? errors::kOverflow : errors::kDivisionByZero,
               where);
  }
  return dividend / divisor;
}

Extended wholePart(Extended value) {
  return std::floor(value);
}

}  // namespace gridlevs
