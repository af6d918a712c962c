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

// The same for the plain decimal fields grid files are mostly made of: an optional sign, digits
// with at most one point, at most 15 significant digits and at most 22 digits after the point,
// taken a character at a time. The digits are read as convertField reads them (leading zeros
// shift the value only, each digit after the point lowers the exponent), the value made as it
// makes it for up to 15 digits and powers up to 10^22 (one exact double operation), and rounded
// to single once, as it rounds it.
class PlainDecimal {
 public:
  // Takes the next character; false for one that is none of digits, signs and points (the
  // field ends there). A sign after the start or a second point spoils the plain form.
  bool add(std::uint8_t c) {
    if (c >= '0' && c <= '9') {
      anyDigit_ = true;
      if (count_ == 0 && c == '0') {
        exponent_ -= point_;
      } else {
        if (count_ == 15) {
          spoiled_ = true;
        } else {
          mantissa_ = mantissa_ * 10 + (c - '0');
          ++count_;
          exponent_ -= point_;
        }
      }
    } else if (c == '.') {
      spoiled_ |= point_;
      point_ = true;
    } else if (c == '-' || c == '+') {
      spoiled_ |= started_;
      negative_ = c == '-';
    } else {
      return false;
    }
    started_ = true;
    return true;
  }
  void spoil() { spoiled_ = true; }

  // The field's single; false where the field is not of the plain form.
  bool single(float& value) const;

 private:
  std::int64_t mantissa_ = 0;
  int count_ = 0;
  int exponent_ = 0;
  bool point_ = false;
  bool negative_ = false;
  bool anyDigit_ = false;
  bool started_ = false;
  bool spoiled_ = false;
};

}  // namespace gridlevs
