/*
 * Sorts one field at a time into a number, a missing mark, text or a number out of range.
 * classifyField takes off blanks and quotes, passes the rest to readNumberField, and looks for
 * missing marks only if that finds text. refusedValue words the message for a value that was
 * turned down. No state is kept between calls.
 */
#include "grid/text_fields.h"

#include <fast_float/fast_float.h>

#include <cctype>
#include <cmath>
#include <optional>

#include "grid/float_text.h"
#include "grid/text_scanner.h"

namespace gridlevs {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

FieldReading readNumberField(std::string_view text) {
  FieldReading out;
  if (text.starts_with('+')) text.remove_prefix(1);
  // An empty field, or a lone '+', goes back as kText, the default kind.
  if (text.empty()) return out;
  if (const std::optional<double> number = readDouble(text)) {
    out.kind = FieldKind::kNumber;
    out.value = *number;
    return out;
  }
  // Spelled as a number, but beyond the range (or below it): not a name.
  double ignored = 0;
  // Both a word and a number too large fail above; this second parse tells them apart. '1e400' is
  // used up to its end and becomes kOutOfRange, while '12abc' stops at the 'a' and stays kText.
  const char* const end = text.data() + text.size();
  const auto [stop, failed] = fast_float::from_chars(text.data(), end, ignored);
  if (stop == end && (failed == std::errc() || failed == std::errc::result_out_of_range)) {
    out.kind = FieldKind::kOutOfRange;
  }
  return out;
}

FieldReading classifyField(std::string_view field) {
  field = trimmed(field);
  bool quoted = false;
  if (field.size() >= 2 && (field.front() == '"' || field.front() == '\'') &&
      field.back() == field.front()) {
    field = trimmed(field.substr(1, field.size() - 2));
    quoted = true;
  }
  FieldReading out = readNumberField(field);
  out.quoted = quoted;
  // Only here does NaN become a missing value; a direct caller of readNumberField gets NaN as a
  // kNumber.
  if (out.kind == FieldKind::kNumber && std::isnan(out.value)) out.kind = FieldKind::kMissing;
  if (out.kind != FieldKind::kText) return out;
  const std::string word = lowered(field);
  if (word.empty() || word == "na" || word == "nan" || word == "null" || word == "-" ||
      word == "*" || word == "n/a") {
    out.kind = FieldKind::kMissing;
  }
  return out;
}

std::string refusedValue(const std::string& place, std::string_view field, FieldKind kind) {
  std::string shown(trimmed(field));
  if (shown.size() >= TextField::kLongestField) shown += "...";
  if (kind == FieldKind::kOutOfRange) {
    return place + ": '" + shown + "' is beyond the range of double precision";
  }
  return place + ": '" + shown + "' is not a number";
}

}  // namespace gridlevs
