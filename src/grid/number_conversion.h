// The conversion of one collected field of a grid file to a single-precision number: decimal,
// hexadecimal (&H) and octal (&O, &) forms, type characters, and the overflow checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/source_location.h"

namespace gridlevs {

// The conversion looks at no more characters of a field than this, counted from its first
// non-blank character.
inline constexpr std::size_t kConversionLookLimit = 255;

// The number the field's characters spell; no digits read as 0. Raises 6 "Overflow" beyond the
// single-precision range and 13 "Type mismatch" for a % or & the value does not fit.
float convertField(std::span<const std::uint8_t> field,
                   SourceLocation where = SourceLocation::current());

}  // namespace gridlevs
