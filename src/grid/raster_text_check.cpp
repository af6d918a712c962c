// The text formats only the raster library reads, whose values it takes without a check (a word
// it cannot read as 0 or as the number it starts with, values missing as 0, values too many
// dropped): their values are checked here by the converter's own rules before its grid is used.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "grid/grid_conversion.h"
#include "grid/pixmap_check.h"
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

const char* const kRFormat = "R Object Data Store";
const char* const kDemFormat = "USGS Optional ASCII DEM (and CDED)";

// An R object file in ASCII as the raster library reads it: five lines of version, five of the
// array's name, its type (a real or integer vector, with attributes or not), its length, then
// a value a line. NA (R's missing value) it reads as 0, 'x' as 0, '5abc' as 5, '0x10' as 16.
void checkRObject(ByteSource& source, std::uint64_t count) {
  const ProgressReport quiet;
  TextScanner scanner(source, quiet);
  TextField line;
  for (int skipped = 0; skipped < 10 && !scanner.atEnd(); ++skipped) scanner.readLine(line);
  auto wholeLine = [&](const char* what) {
    const std::size_t at = scanner.line();
    scanner.readLine(line);
    const FieldReading reading = readNumberField(line.view());
    if (reading.kind != FieldKind::kNumber || reading.value < 0 ||
        reading.value != std::floor(reading.value)) {
      throw ConversionError{std::string(kRFormat) + ": line " + std::to_string(at) + ": '" +
                            std::string(line.view()) + "' is not " + what};
    }
    return static_cast<std::uint64_t>(reading.value);
  };
  const std::uint64_t type = wholeLine("the type of an array");
  if (type != 13 && type != 14 && type != 525 && type != 526) {
    throw ConversionError{std::string(kRFormat) + ": not one array of numbers (its type is " +
                          std::to_string(type) + ")"};
  }
  const std::uint64_t length = wholeLine("a length");
  if (count == 0 || length == 0 || length % count != 0) {
    throw ConversionError{std::string(kRFormat) + ": " + std::to_string(length) +
                          " values, not bands of " + std::to_string(count)};
  }
  for (std::uint64_t taken = 0; taken < length; ++taken) {
    const std::string place =
        std::string(kRFormat) + ": line " + std::to_string(scanner.line()) + ", field 1";
    if (scanner.atEnd()) {
      throw ConversionError{std::string(kRFormat) + ": " + std::to_string(length) +
                            " values expected, " + std::to_string(taken) + " found"};
    }
    scanner.readLine(line);
    const FieldReading reading = readNumberField(line.view());
    if (line.view() == "NA") {
      throw ConversionError{
          place + ": 'NA' (R's missing value) is read as 0: write NaN for a missing value"};
    }
    if (reading.kind != FieldKind::kNumber || line.overlong) {
      throw ConversionError{
          refusedValue(place, line.view(), line.overlong ? FieldKind::kText : reading.kind)};
    }
    if (std::isinf(reading.value)) {
      throw ConversionError{place + ": '" + std::string(line.view()) + "' is not a finite number"};
    }
  }
}

// The records of a USGS DEM: 1024 characters each, a line end after one or none.
class DemRecords {
 public:
  explicit DemRecords(ByteSource& source) : source_(source) {}
  // The next record (a shorter last one), false at the end.
  bool next(std::string& record) {
    record.clear();
    char c = 0;
    while (record.size() < 1024 && take(c)) {
      if (c != '\r' && c != '\n') record += c;
    }
    ++number_;
    return !record.empty();
  }
  std::size_t number() const { return number_; }

 private:
  bool take(char& c) {
    if (at_ == end_) {
      end_ = source_.read(buffer_, sizeof buffer_);
      at_ = 0;
      if (end_ == 0) return false;
    }
    c = buffer_[at_++];
    return true;
  }
  ByteSource& source_;
  char buffer_[4096];
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::size_t number_ = 0;
};

std::string_view nextWord(std::string_view record, std::size_t& at) {
  at = std::min(record.find_first_not_of(' ', at), record.size());
  const std::size_t start = at;
  at = std::min(record.find(' ', at), record.size());
  return record.substr(start, at - start);
}

// A fixed-width field holding a whole number, blanks around it: the number, or none.
std::optional<long long> wholeField(std::string_view field) {
  std::size_t at = 0;
  const std::string_view word = nextWord(field, at);
  std::string_view digits = word;
  if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 12 || !nextWord(field, at).empty() ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::stoll(std::string(word));
}

std::string notWhole(const std::string& place, std::string_view field) {
  const std::size_t first = std::min(field.find_first_not_of(' '), field.size());
  const std::string shown(field.substr(first, field.find_last_not_of(' ') + 1 - first));
  return place + (shown.empty() ? std::string(": an empty field")
                                : ": '" + shown + "' is not a whole number");
}

const char* const kCtgFormat = "USGS LULC Composite Theme Grid";

// A composite theme grid: five header records, then a record of 80 characters for each cell
// (its zone, easting and northing, six codes of ten characters). The raster library took 'x'
// or a blank for 0 (no data), '1,5' or '5abc' for their first digits, and left a cell no
// record gives (or a last record cut short) as no data, and a cell given twice its last record.
void checkCompositeGrid(ByteSource& source, std::uint64_t count) {
  std::string header(400, ' ');
  std::size_t got = 0;
  while (got < header.size()) {
    const std::size_t n = source.read(header.data() + got, header.size() - got);
    if (n == 0) break;
    got += n;
  }
  const std::string_view head(header);
  const std::optional<long long> cols = wholeField(head.substr(20, 10));
  const std::optional<long long> cell = wholeField(head.substr(35, 5));
  const std::optional<long long> east = wholeField(head.substr(280, 10));
  const std::optional<long long> north = wholeField(head.substr(290, 10));
  if (got < header.size() || !cols || !cell || !east || !north || *cols < 1 || *cell < 1) {
    throw ConversionError{std::string(kCtgFormat) + ": its header is not read as it should be"};
  }
  // A record for each cell: a header claiming far more cells than the file has room for is
  // refused before a table of them is made (a short file is told below, record by record).
  const std::uint64_t size = source.size();
  const std::uint64_t room = (size - std::min<std::uint64_t>(size, 400)) / 80;
  if (size != 0 && count > 2 * room + 1024) {
    throw ConversionError{std::string(kCtgFormat) + ": " + std::to_string(count) +
                          " cells expected, and the file holds records for at most " +
                          std::to_string(room)};
  }
  const auto rows = static_cast<long long>(count / static_cast<std::uint64_t>(*cols));
  std::vector<bool> seen(count, false);
  std::uint64_t taken = 0;
  std::string record(80, ' ');
  for (std::size_t number = 6;; ++number) {
    got = 0;
    while (got < record.size()) {
      const std::size_t n = source.read(record.data() + got, record.size() - got);
      if (n == 0) break;
      got += n;
    }
    if (got == 0) break;
    const std::string where = std::string(kCtgFormat) + ": record " + std::to_string(number);
    if (got < record.size()) throw ConversionError{where + " is cut short"};
    const std::string_view text(record);
    std::optional<long long> place[3];
    const std::size_t starts[] = {0, 3, 11, 20, 30, 40, 50, 60, 70};
    const std::size_t widths[] = {3, 8, 8, 10, 10, 10, 10, 10, 10};
    for (std::size_t field = 0; field < 9; ++field) {
      const std::string_view value = text.substr(starts[field], widths[field]);
      const std::optional<long long> whole = wholeField(value);
      if (!whole) {
        throw ConversionError{notWhole(where + ", field " + std::to_string(field + 1), value)};
      }
      if (field < 3) place[field] = whole;
    }
    const long long col = (*place[1] - *cell / 2 - *east) / *cell;
    const long long row = (*north - *place[2] - *cell / 2) / *cell;
    if (row < 0 || col < 0 || col >= *cols || row >= rows) {
      throw ConversionError{where + ": a cell outside the grid"};
    }
    const auto index = static_cast<std::uint64_t>(row * *cols + col);
    if (seen[index]) {
      throw ConversionError{where + ": row " + std::to_string(row + 1) + ", column " +
                            std::to_string(col + 1) + " given a second time"};
    }
    seen[index] = true;
    ++taken;
  }
  if (taken != count) {
    throw ConversionError{std::string(kCtgFormat) + ": " + std::to_string(count) +
                          " cells expected, " + std::to_string(taken) + " found"};
  }
}

// Each profile of a USGS DEM (a B record and the ones it runs on to) holds its length, four
// more numbers and that many elevations, whole numbers of up to six characters; the rest of its
// last record is blank. The raster library took '5abc', '1.5' or '5D1' at a profile's end for
// the number they start with.
void checkUsgsDem(ByteSource& source) {
  DemRecords records(source);
  std::string record;
  if (!records.next(record) || record.size() < 864) {
    throw ConversionError{std::string(kDemFormat) + ": the A record is short"};
  }
  std::size_t column = 0;
  const FieldReading columns =
      readNumberField(nextWord(std::string_view(record).substr(858, 6), column));
  if (columns.kind != FieldKind::kNumber || columns.value < 1) {
    throw ConversionError{std::string(kDemFormat) + ": the A record gives no number of profiles"};
  }
  const auto profiles = static_cast<std::size_t>(columns.value);
  for (std::size_t profile = 1; profile <= profiles; ++profile) {
    const std::string where = std::string(kDemFormat) + ": profile " + std::to_string(profile);
    if (!records.next(record)) throw ConversionError{where + " is missing"};
    std::size_t at = 0;
    const std::string_view length = nextWord(std::string_view(record).substr(12, 6), at);
    const FieldReading m = readNumberField(length);
    if (m.kind != FieldKind::kNumber || m.value < 0 || m.value != std::floor(m.value)) {
      throw ConversionError{where + ": '" + std::string(length) + "' is not a length"};
    }
    // Six characters each, from the 145th of the first record and from the start of the next.
    at = 144;
    const auto values = static_cast<std::uint64_t>(m.value);
    for (std::uint64_t value = 1; value <= values; ++value) {
      if (at + 6 > 1020 && record.size() == 1024 && records.next(record)) at = 0;
      const std::string place = where + ", value " + std::to_string(value);
      if (at + 6 > record.size()) throw ConversionError{place + " is missing"};
      const std::string_view field = std::string_view(record).substr(at, 6);
      at += 6;
      if (!wholeField(field)) throw ConversionError{notWhole(place, field)};
    }
    at = std::min(at, record.size());
    const std::string_view rest = nextWord(record, at);
    if (!rest.empty()) {
      throw ConversionError{where + ": '" + std::string(rest) + "' past its " +
                            std::to_string(values) + " values"};
    }
  }
}

}  // namespace

bool checksRasterText(const std::string& format) {
  return format == "ZMap Plus Grid" || format == "International Service for the Geoid" ||
         format == "GeoSoft Grid Exchange Format" || format == kRFormat || format == kDemFormat ||
         format == kCtgFormat || format == "X11 PixMap Format";
}

void checkRasterText(ByteSource& source, const std::string& format, std::uint64_t count) {
  if (format == kRFormat) return checkRObject(source, count);
  if (format == kDemFormat) return checkUsgsDem(source);
  if (format == kCtgFormat) return checkCompositeGrid(source, count);
  if (format == "X11 PixMap Format") return checkPixmap(source, count);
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
