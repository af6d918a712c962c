#include "grid/number_conversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include <fast_float/fast_float.h>

#include "base/arithmetic.h"
#include "base/run_time_error.h"

namespace gridlevs {
namespace {

// Only this many significant digits of a decimal number are used.
constexpr int kSignificantDigits = 18;
// Exponents are saturated here; anything this far out is overflow or zero anyway.
constexpr long kExponentLimit = 100000;

bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

// A cursor over the characters the conversion may look at.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> text) : text_(text) {}

  int peek() const { return position_ < text_.size() ? text_[position_] : -1; }
  void advance() { ++position_; }
  // Inside a decimal number, blanks, tabs and line ends are not there.
  int peekInsideNumber() {
    while (position_ < text_.size() && isIgnorable(text_[position_])) ++position_;
    return peek();
  }

 private:
  static bool isIgnorable(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
  }

  std::span<const std::uint8_t> text_;
  std::size_t position_ = 0;
};

// Checks a type character directly after the number against the value it qualifies.
void checkTypeCharacter(int c, double value, const SourceLocation& where) {
  const bool whole = std::isfinite(value) && std::trunc(value) == value;
  if (c == '%' && !(whole && value >= -32768.0 && value <= 32767.0)) {
    raiseError(errors::kTypeMismatch, where);
  }
  if (c == '&' && !(whole && value >= -2147483648.0 && value <= 2147483647.0)) {
    raiseError(errors::kTypeMismatch, where);
  }
}

int digitValue(int c, int radix) {
  int value = -1;
  if (isDigit(c)) value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < radix ? value : -1;
}

// &H..., &O... or &...: an unsigned integer of up to 32 bits, read as 16-bit two's complement
// below 65536 and as 32-bit two's complement above. Digits beyond 32 bits keep the low 32 bits.
float convertRadix(Cursor& cursor, const SourceLocation& where) {
  int radix = 8;
  const int prefix = cursor.peek();
  if (prefix == 'H' || prefix == 'h') {
    radix = 16;
    cursor.advance();
  } else if (prefix == 'O' || prefix == 'o') {
    cursor.advance();
  }
  bool negative = false;
  if (cursor.peek() == '+' || cursor.peek() == '-') {
    negative = cursor.peek() == '-';
    cursor.advance();
  }
  std::uint32_t digits = 0;
  bool anyDigit = false;
  for (int d; (d = digitValue(cursor.peek(), radix)) >= 0; cursor.advance()) {
    digits = digits * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(d);
    anyDigit = true;
  }
  if (!anyDigit) return 0.0f;
  double value = digits < 65536u ? static_cast<double>(static_cast<std::int16_t>(digits))
                                 : static_cast<double>(static_cast<std::int32_t>(digits));
  if (negative) value = -value;
  checkTypeCharacter(cursor.peek(), value, where);
  return toSingle(value, where);
}

// Up to 15 digits and a power of ten up to 10^22 are exact doubles: one multiplication or
// division rounds correctly.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The decimal value of `digits` (at most 18 significant digits) times ten to `exponent`,
// correctly rounded to double; error 6 beyond the largest double.
double decimalToDouble(const char* digits, int count, long exponent, const SourceLocation& where) {
  if (count == 0) return 0.0;
  // Up to 15 digits and a power of ten up to 10^22 are exact doubles: one multiplication or
  // division rounds correctly.
  if (count <= 15 && exponent >= -22 && exponent <= 22) {
    std::int64_t mantissa = 0;
    for (int i = 0; i < count; ++i) mantissa = mantissa * 10 + (digits[i] - '0');
    const double whole = static_cast<double>(mantissa);
    return exponent >= 0 ? whole * kPowers[exponent] : whole / kPowers[-exponent];
  }
  // The leading digit stands at 10^(count + exponent - 1).
  const long magnitude = count + exponent;
  if (magnitude > 310) raiseError(errors::kOverflow, where);
  if (magnitude < -330) return 0.0;
  char text[kSignificantDigits + 16];
  std::memcpy(text, digits, static_cast<std::size_t>(count));
  text[count] = 'e';
  char* const end = std::to_chars(text + count + 1, text + sizeof text, exponent).ptr;
  // Correctly rounded; beyond the double range it gives infinity, below it zero.
  double value = 0.0;
  fast_float::from_chars(text, end, value);
  if (std::isinf(value)) raiseError(errors::kOverflow, where);
  return value;
}

float convertDecimal(Cursor& cursor, const SourceLocation& where) {
  bool negative = false;
  int c = cursor.peekInsideNumber();
  if (c == '+' || c == '-') {
    negative = c == '-';
    cursor.advance();
  }
  char digits[kSignificantDigits];
  int count = 0;
  long exponent = 0;
  bool anyDigit = false;
  bool point = false;
  for (c = cursor.peekInsideNumber(); isDigit(c) || (c == '.' && !point);
       cursor.advance(), c = cursor.peekInsideNumber()) {
    if (c == '.') {
      point = true;
      continue;
    }
    anyDigit = true;
    if (count == 0 && c == '0') {
      if (point) --exponent;  // a leading zero after the point only shifts the value
    } else if (count < kSignificantDigits) {
      digits[count++] = static_cast<char>(c);
      if (point) --exponent;
    } else if (!point) {
      ++exponent;  // digits beyond the 18th scale the value; after the point they are dropped
    }
  }
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    cursor.advance();
    bool exponentNegative = false;
    c = cursor.peekInsideNumber();
    if (c == '+' || c == '-') {
      exponentNegative = c == '-';
      cursor.advance();
    }
    long written = 0;
    for (c = cursor.peekInsideNumber(); isDigit(c);
         cursor.advance(), c = cursor.peekInsideNumber()) {
      if (written < kExponentLimit) written = written * 10 + (c - '0');
    }
    exponent += exponentNegative ? -written : written;
  }
  if (!anyDigit) return 0.0f;
  double value = decimalToDouble(digits, count, exponent, where);
  if (negative) value = -value;
  checkTypeCharacter(cursor.peekInsideNumber(), value, where);
  return toSingle(value, where);
}

}  // namespace

float convertField(std::span<const std::uint8_t> field, SourceLocation where) {
  std::size_t start = 0;
  while (start < field.size() && field[start] == ' ') ++start;
  const std::size_t length = std::min(field.size() - start, kConversionLookLimit);
  Cursor cursor(field.subspan(start, length));
  for (int c = cursor.peek(); c == ' ' || c == '\t' || c == '\n'; c = cursor.peek()) {
    cursor.advance();
  }
  if (cursor.peek() == '&') {
    cursor.advance();
    return convertRadix(cursor, where);
  }
  return convertDecimal(cursor, where);
}

bool PlainDecimal::single(float& value) const {
  if (spoiled_ || !anyDigit_ || exponent_ < -22) return false;
  double result = 0.0;
  if (count_ > 0) result = static_cast<double>(mantissa_) / kPowers[-exponent_];
  if (negative_) result = -result;
  value = static_cast<float>(result);  // below 10^15: no overflow, one rounding as toSingle's
  return true;
}

}  // namespace gridlevs
