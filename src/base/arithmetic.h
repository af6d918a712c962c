// The program's arithmetic: values are stored in single precision, each formula is evaluated in
// extended precision and rounded once where its result is stored, and every fault that the
// numbers can raise is checked here and becomes a run-time error.
#pragma once

#include <cstdint>

#include "base/extended.h"
#include "base/source_location.h"

namespace gridlevs {

// Rounds once to single precision, to nearest with ties to even. A result beyond the single
// range (or a NaN or infinity handed in) is error 6 "Overflow"; underflow is silent.
float toSingle(Extended value, SourceLocation where = SourceLocation::current());

// Rounds to the nearest integer, ties to even; outside -32768..32767 (or NaN) is error 6.
std::int16_t toInt16(Extended value, SourceLocation where = SourceLocation::current());

// dividend / divisor in extended precision. A non-zero value divided by zero is error 11
// "Division by zero"; zero by zero (an invalid operation) is error 6 "Overflow".
Extended divide(Extended dividend, Extended divisor,
                SourceLocation where = SourceLocation::current());

}  // namespace gridlevs
