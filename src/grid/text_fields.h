// One field of the converter's text formats read as a number, a mark of a missing value, or
// neither; and the places of values in messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gridlevs {

// kOutOfRange: a number beyond (or below) what double precision holds, which is reported
// rather than taken for a name.
enum class FieldKind { kNumber, kMissing, kText, kOutOfRange };

struct FieldReading {
  FieldKind kind = FieldKind::kText;
  double value = 0;
  bool quoted = false;  // between a pair of " or '
};

// A field of a delimited table, blanks around it and one pair of quotes taken off: a number
// ("+" allowed), a missing value (empty, NA, NaN, null, -, *, n/a), or text.
FieldReading classifyField(std::string_view field);

// A field that must be a number (ESRI and Surfer grids): kNumber, kOutOfRange or kText.
FieldReading readNumberField(std::string_view field);

std::string lowered(std::string_view text);

// "line 3, field 2: '1e400' is beyond the range of double precision", "...: 'x' is not a
// number" and the like for a value that cannot be taken.
std::string refusedValue(const std::string& place, std::string_view field, FieldKind kind);

}  // namespace gridlevs
