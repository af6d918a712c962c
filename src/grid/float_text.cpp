#include "grid/float_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <version>

#include <fast_float/fast_float.h>

namespace gridlevs {
namespace {

// A decimal: digits d1 d2 ... dn standing for d1.d2...dn x 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// `value` (finite, not zero, positive) to `significant` digits, correctly rounded.
Decimal rounded(float value, int significant) {
  char text[48];
#if defined(__cpp_lib_to_chars)
  // As printf writes it ("%.*e"), without the parsing of a format.
  *std::to_chars(text, text + sizeof text - 1, static_cast<double>(value),
                 std::chars_format::scientific, significant - 1)
       .ptr = '\0';
#else
  std::snprintf(text, sizeof text, "%.*e", significant - 1, static_cast<double>(value));
#endif
  Decimal decimal;
  const char* c = text;
  for (; *c != 'e'; ++c) {
    if (*c != '.') decimal.digits += *c;
  }
  decimal.exponent = std::atoi(c + 1);
  return decimal;
}

// The decimal one unit of its last digit away (up or down); digits stay as many.
std::optional<Decimal> stepped(Decimal decimal, int direction) {
  std::string& d = decimal.digits;
  int i = static_cast<int>(d.size()) - 1;
  if (direction > 0) {
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i < 0) {
      d.insert(d.begin(), '1');
      d.pop_back();
      ++decimal.exponent;
    } else {
      ++d[i];
    }
  } else {
    while (i >= 0 && d[i] == '0') d[i--] = '9';
    if (i < 0) return std::nullopt;
    --d[i];
    if (d[0] == '0') {
      if (d.size() == 1) return std::nullopt;
      d.erase(d.begin());
      d.push_back('9');
      --decimal.exponent;
    }
  }
  return decimal;
}

std::string scientific(const Decimal& decimal) {
  std::string text(1, decimal.digits[0]);
  if (decimal.digits.size() > 1) {
    text += '.';
    text.append(decimal.digits, 1);
  }
  // e+05, e-12, e+123: at least two digits.
  text += decimal.exponent < 0 ? "e-" : "e+";
  const int exponent = std::abs(decimal.exponent);
  if (exponent < 10) text += '0';
  text += std::to_string(exponent);
  return text;
}

// Written plainly; where the digits end before the point, the whole number itself (as long as
// the digits with zeros after them, and nearer the value).
std::string plain(float value, const Decimal& decimal) {
  const int count = static_cast<int>(decimal.digits.size());
  const int whole = decimal.exponent + 1;  // digits before the point
  if (whole <= 0) return "0." + std::string(static_cast<std::size_t>(-whole), '0') + decimal.digits;
  if (whole >= count) {
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
  }
  return decimal.digits.substr(0, static_cast<std::size_t>(whole)) + "." +
         decimal.digits.substr(static_cast<std::size_t>(whole));
}

float readBack(const Decimal& decimal) {
  const std::string text = scientific(decimal);
  float value = 0;
  fast_float::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The fewest significant digits of a decimal that reads back as `value` (finite, positive):
// where the standard library writes singles, its shortest text in scientific style has them
// (its length grows with the digits alone: a single's exponent always has two), so that the
// search below can begin there and finds what it finds from 1; elsewhere 1.
int fewestDigits([[maybe_unused]] float value) {
#if defined(__cpp_lib_to_chars)
  char text[64];
  const char* const end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
  int digits = 0;
  for (const char* c = text; c != end && *c != 'e'; ++c) digits += *c >= '0' && *c <= '9' ? 1 : 0;
  return std::clamp(digits, 1, 9);
#else
  return 1;
#endif
}

}  // namespace

std::string shortestText(float value) {
  const bool negative = std::signbit(value);
  const std::string sign = negative ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  const float magnitude = std::fabs(value);
  // The correctly rounded decimal of each length reads back as the value once the length is
  // enough (nine digits always are). Where the value's interval is lopsided (at a power of two)
  // a neighbour of it, on the wide side, may read back at a length where it does not; no other
  // decimal of that length is nearer the value then.
  for (int significant = fewestDigits(magnitude); significant <= 9; ++significant) {
    const Decimal nearest = rounded(magnitude, significant);
    std::optional<Decimal> best;
    if (readBack(nearest) == magnitude) best = nearest;
    for (const int direction : {-1, 1}) {
      if (best) break;
      const std::optional<Decimal> other = stepped(nearest, direction);
      if (other && readBack(*other) == magnitude) best = other;
    }
    if (!best) continue;
    const std::string fixed = plain(magnitude, *best);
    const std::string exponent = scientific(*best);
    return sign + (exponent.size() < fixed.size() ? exponent : fixed);
  }
  return sign + scientific(rounded(magnitude, 9));
}

std::optional<double> readDouble(std::string_view text) {
  double value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, failed] = fast_float::from_chars(text.data(), end, value);
  if (failed != std::errc() || stop != end) return std::nullopt;
  // Beyond the range the reading gives infinity, below it zero: neither is the number written.
  std::string_view number = text;
  if (number.starts_with('-')) number.remove_prefix(1);
  const bool spelledOut = !number.empty() && (number[0] == 'i' || number[0] == 'I' ||
                                              number[0] == 'n' || number[0] == 'N');
  if (std::isinf(value) && !spelledOut) return std::nullopt;
  if (value == 0) {
    for (const char c : number) {
      if (c == 'e' || c == 'E') break;
      if (c >= '1' && c <= '9') return std::nullopt;
    }
  }
  return value;
}

}  // namespace gridlevs
