// The text formats only the raster library reads, whose values it takes without a check (a word
// it cannot read as 0 or as the number it starts with, values missing as 0, values too many
// dropped): their values are checked here by the converter's own rules before its grid is used.
#include <algorithm>
#include <cmath>

#include "grid/grid_conversion.h"
#include "grid/text_fields.h"
#include "grid/text_scanner.h"

namespace gridlevs {
namespace {

// Past the header: up to and past the line whose first word starts with `marker` (its
// `nth` one).
bool skipHeader(TextScanner& scanner, std::string_view marker, int nth, std::string* line2) {
  TextField line;
  int found = 0;
  int lines = 0;
  while (!scanner.atEnd()) {
    scanner.readLine(line);
    std::string_view text = line.view();
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    if (found == 1 && line2 != nullptr && ++lines == 1) *line2 = std::string(text);
    if (lowered(text.substr(0, marker.size())) == marker && ++found == nth) return true;
  }
  return false;
}

// The header's decimal places (its second line's fourth field): a value without a point has
// that many implied decimals, which readers take differently.
int zmapDecimals(const std::string& line) {
  std::size_t at = 0;
  for (int field = 0; field < 3 && at != std::string::npos; ++field) at = line.find(',', at + 1);
  if (at == std::string::npos) return 0;
  std::string field = line.substr(at + 1, line.find(',', at + 1) - at - 1);
  field.erase(0, field.find_first_not_of(" \t"));
  field.erase(field.find_last_not_of(" \t") + 1);
  const FieldReading reading = readNumberField(field);
  return reading.kind == FieldKind::kNumber ? static_cast<int>(reading.value) : 0;
}

}  // namespace

bool checksRasterText(const std::string& format) {
  return format == "ZMap Plus Grid" || format == "International Service for the Geoid" ||
         format == "GeoSoft Grid Exchange Format";
}

void checkRasterText(ByteSource& source, const std::string& format, std::uint64_t count) {
  const ProgressReport quiet;
  TextScanner scanner(source, quiet);
  const bool zmap = format == "ZMap Plus Grid";
  std::string zmapLine2;
  const bool found =
      zmap ? skipHeader(scanner, "@", 2, &zmapLine2)
           : skipHeader(scanner,
                        format == "GeoSoft Grid Exchange Format" ? std::string_view("#grid")
                                                                 : std::string_view("end_of_head"),
                        1, nullptr);
  if (!found) throw ConversionError{format + ": the end of the header is missing"};
  const int decimals = zmap ? zmapDecimals(zmapLine2) : 0;
  TextField field;
  FieldEnd ended{};
  std::uint64_t taken = 0;
  while (!scanner.atEnd()) {
    const std::size_t line = scanner.line();
    std::size_t index = 0;
    while (scanner.readField(' ', field, ended)) {
      ++index;
      const std::string place =
          format + ": line " + std::to_string(line) + ", field " + std::to_string(index);
      const FieldReading reading = readNumberField(field.view());
      if (reading.kind != FieldKind::kNumber || field.overlong) {
        throw ConversionError{
            refusedValue(place, field.view(), field.overlong ? FieldKind::kText : reading.kind)};
      }
      if (!std::isfinite(reading.value)) {
        throw ConversionError{place + ": '" + std::string(field.view()) +
                              "' is not a finite number"};
      }
      if (decimals != 0 && field.view().find('.') == std::string_view::npos) {
        throw ConversionError{place + ": '" + std::string(field.view()) +
                              "' has no decimal point, and the header gives " +
                              std::to_string(decimals) +
                              " implied decimals, which programs read differently"};
      }
      if (++taken > count) {
        throw ConversionError{place + ": more values than the " + std::to_string(count) +
                              " of its header"};
      }
      if (ended != FieldEnd::kDelimiter) break;
    }
    scanner.takeLineEnd();
  }
  if (taken != count) {
    throw ConversionError{format + ": " + std::to_string(count) + " values expected, " +
                          std::to_string(taken) + " found"};
  }
}

}  // namespace gridlevs
