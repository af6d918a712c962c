// The converter's text formats: which one a source is, ESRI, GRASS and Surfer ASCII grids.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "grid/text_fields.h"
#include "grid/text_grid_readers.h"

namespace gridlevs {
namespace {

// NaN is how the readers below hand a missing node to the averager.
constexpr double kMissingValue = std::numeric_limits<double>::quiet_NaN();
// Surfer marks blanked nodes with this value or anything above it.
constexpr double kSurferBlank = 1.70141e38;

// Indexes count from 0 in the code and from 1 in messages.
std::string placeOf(std::size_t row, std::size_t col) {
  return "row " + std::to_string(row + 1) + ", column " + std::to_string(col + 1);
}

bool startsLikeNumber(std::string_view word) {
  // Wider than what reads as a number: '5abc' or '-x' also ends a header, so valueOf refuses it by
  // row and column instead of it being taken for a header key.
  return readNumberField(word).kind != FieldKind::kText || word.starts_with('-') ||
         word.starts_with('.') || word.starts_with('+') ||
         (!word.empty() && word[0] >= '0' && word[0] <= '9');
}

// The value at (row, col) of a grid whose words are all numbers.
double valueOf(const TextField& word, const std::string& format, std::size_t row, std::size_t col) {
  const FieldReading reading = readNumberField(word.view());
  // An overlong word is refused as text even if its kept part reads as a number.
  if (reading.kind != FieldKind::kNumber || word.overlong) {
    throw ConversionError{format + ": " +
                          refusedValue(placeOf(row, col), word.view(),
                                       word.overlong ? FieldKind::kText : reading.kind)};
  }
  // Only infinities are refused here; NaN passes through and so counts as missing.
  if (std::isinf(reading.value)) {
    throw ConversionError{format + ": " + placeOf(row, col) + ": '" + std::string(word.view()) +
                          "' is not a finite number"};
  }
  return reading.value;
}

// After the values the header gives, nothing but blanks: a further value means a wrong count
// (or a grid cut short), which would lose values or shift them.
void refuseMoreValues(TextScanner& scanner, const std::string& format, std::uint64_t count,
                      const char* counts) {
  TextField word;
  if (scanner.readWord(word)) {
    throw ConversionError{format + ": line " + std::to_string(scanner.line()) +
                          ": more values than the " + std::to_string(count) + " that " + counts +
                          " give"};
  }
}

// The header key of a GRASS grid's first word ("north:" or "north:4300"): the word up to its
// colon, lowered; empty when the word has no colon.
std::string grassKey(std::string_view word) {
  // 'North:4300' gives 'north'. A first word 'north' without a colon gives an empty key, which
  // matches no GRASS key in readTextGrid.
  const std::size_t colon = word.find(':');
  return colon == std::string_view::npos ? std::string() : lowered(word.substr(0, colon));
}

// The rows x cols values after a header, in reading order: `value(row, col)` reads the one in
// `word` (`pending`: the first is there already). Fewer values, or more, are refused.
template <typename Value>
SourceGrid readValues(TextScanner& scanner, TextField& word, bool pending,
                      const std::string& format, GridSize size, const char* counts, Value&& value) {
  // The averager takes the values in reading order through addNext, so this suits only formats
  // whose rows run from the top down. `value` is given just a row and a column: it must read the
  // same `word` object that is filled here, which is why the callers' lambdas capture it by
  // reference.
  BlockAverager averager(size.rows, size.cols, reducedSize(size.rows, size.cols));
  // Widened before the product, so that large row and column counts are not multiplied in a
  // narrower type.
  const std::uint64_t count = static_cast<std::uint64_t>(size.rows) * size.cols;
  for (std::uint64_t i = 0; i < count; ++i) {
    // A pending word is used up first; reading another before it would lose the first value and
    // shift the rest. With 5 columns, i = 7 is row 1, column 2, counted from 0.
    if (!pending && !scanner.readWord(word)) {
      throw ConversionError{format + ": " + std::to_string(count) + " values expected, " +
                            std::to_string(i) + " found"};
    }
    pending = false;
    averager.addNext(
        value(static_cast<std::size_t>(i / size.cols), static_cast<std::size_t>(i % size.cols)));
  }
  refuseMoreValues(scanner, format, count, counts);
  return finishReduction(averager, format);
}

}  // namespace

std::size_t countOf(const std::string& key, double value) {
  // Written as !(value >= 1) so that NaN is refused too; `value < 1` would let it through to the
  // cast. The upper bound keeps the cast to a whole number in range.
  if (!(value >= 1) || value != std::floor(value) || value > 2147483647.0) {
    throw ConversionError{key + " is not a whole number of at least 1 (and below 2^31)"};
  }
  return static_cast<std::size_t>(value);
}

SourceGrid finishReduction(const BlockAverager& averager, std::string format) {
  std::size_t row = 0, col = 0;
  // valueOf sees a value before any scaling, so a GRASS value of 1e308 with a multiplier of 10
  // becomes infinite only after its check. Such a value has to be caught here, before the result
  // is taken.
  if (averager.infiniteValue(row, col)) {
    throw ConversionError{placeOf(row, col) + ": the value is infinite"};
  }
  return averager.result(std::move(format));
}

// Header lines are taken in any order until a word that starts like a number, which is then the
// first grid value. Every key needs a number, but only ncols, nrows and nodata_value are kept;
// others, such as cellsize, are passed over. A key given twice keeps its last value.
SourceGrid readEsriGrid(ByteSource& source, const ProgressReport& progress) {
  const std::string format = "ESRI ASCII grid";
  TextScanner scanner(source, progress, 0, source.size());
  std::optional<double> ncols, nrows, nodata;
  TextField word;
  bool pending = false;  // `word` is the first value
  while (scanner.readWord(word)) {
    if (startsLikeNumber(word.view())) {
      pending = true;
      break;
    }
    const std::string key = lowered(word.view());
    TextField value;
    FieldEnd ended{};
    const bool given = scanner.readField(' ', value, ended);
    const FieldReading number = readNumberField(value.view());
    if (!given || number.kind != FieldKind::kNumber) {
      throw ConversionError{format + ": the header line '" + std::string(word.view()) +
                            "' has no number"};
    }
    scanner.skipLine();
    if (key == "ncols") {
      ncols = number.value;
    } else if (key == "nrows") {
      nrows = number.value;
    } else if (key == "nodata_value") {
      nodata = number.value;
    }
  }
  if (!ncols || !nrows) throw ConversionError{format + ": ncols or nrows is missing"};
  return readValues(scanner, word, pending, format,
                    {countOf("nrows", *nrows), countOf("ncols", *ncols)}, "ncols x nrows",
                    [&](std::size_t row, std::size_t col) {
                      const double v = valueOf(word, format, row, col);
                      // Compared exactly, after both were read by the same number reader. Without
                      // a nodata line no finite value is taken as missing.
                      return nodata && v == *nodata ? kMissingValue : v;
                    });
}

// Stricter than the ESRI reader: a key must have a colon, be one of the known ones and come only
// once. A '*' ends the header as a number does, since the first cell may be a missing one.
SourceGrid readGrassGrid(ByteSource& source, const ProgressReport& progress) {
  const std::string format = "GRASS ASCII grid";
  TextScanner scanner(source, progress, 0, source.size());
  std::optional<double> rowsGiven, colsGiven, nullValue, multiplier;
  std::vector<std::string> seen;
  TextField word;
  bool pending = false;  // `word` is the first value
  while (scanner.readWord(word)) {
    if (startsLikeNumber(word.view()) || word.view() == "*") {
      pending = true;
      break;
    }
    // Noted before the rest of the line is read, so that messages name the key's own line.
    const std::size_t line = scanner.line();
    const std::string key = grassKey(word.view());
    const std::string where = format + ": line " + std::to_string(line) + ": ";
    if (key.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) {
      throw ConversionError{
          where + "'" + std::string(word.view()) +
          (key.empty() ? "' is not a header key with ':'" : "' gives " + key + " a second time")};
    }
    seen.push_back(key);
    // The value: after the colon, or the next field on the line.
    std::string value(word.view().substr(word.view().find(':') + 1));
    TextField field;
    FieldEnd ended{};
    // 'rows:10' holds its value already; 'rows: 10' arrives as the word 'rows:' and takes the next
    // field.
    if (value.empty() && scanner.readField(' ', field, ended)) value = field.view();
    scanner.skipLine();
    if (key == "type") {
      const std::string type = lowered(value);
      if (type != "int" && type != "float" && type != "double") {
        throw ConversionError{where + "the type '" + value + "' is not int, float or double"};
      }
      continue;
    }
    // '*' marks missing cells with or without this line, so there is no number to keep.
    if (key == "null" && value == "*") continue;
    const FieldReading number = readNumberField(value);
    const bool known = key == "north" || key == "south" || key == "east" || key == "west" ||
                       key == "rows" || key == "cols" || key == "null" || key == "multiplier";
    if (!known) {
      throw ConversionError{where + "'" + key +
                            ":' is none of north, south, east, west, rows, cols, null, type, "
                            "multiplier"};
    }
    // NaN passes as a null value; for rows or cols, countOf refuses it later.
    if (number.kind != FieldKind::kNumber || std::isinf(number.value)) {
      throw ConversionError{where + key + " has no number"};
    }
    if (key == "rows") rowsGiven = number.value;
    if (key == "cols") colsGiven = number.value;
    if (key == "null") nullValue = number.value;
    if (key == "multiplier") multiplier = number.value;
  }
  if (!rowsGiven || !colsGiven) throw ConversionError{format + ": rows or cols is missing"};
  // The rows run from the north down, as the grid's.
  return readValues(
      scanner, word, pending, format, {countOf("rows", *rowsGiven), countOf("cols", *colsGiven)},
      "rows x cols", [&](std::size_t row, std::size_t col) {
        // Tested before valueOf, which would refuse '*' as not a number.
        if (word.view() == "*") return kMissingValue;
        const double v = valueOf(word, format, row, col);
        // The null value is matched against the number as written, before scaling. With null -9999
        // and multiplier 10, a cell of -9999 is missing and a cell of 5 becomes 50.
        return nullValue && v == *nullValue ? kMissingValue : v * multiplier.value_or(1);
      });
}

SourceGrid readSurferGrid(ByteSource& source, const ProgressReport& progress) {
  const std::string format = "Surfer ASCII grid";
  TextScanner scanner(source, progress, 0, source.size());
  TextField word;
  // readTextGrid has already matched this word; it is read again only to get past it.
  scanner.readWord(word);  // DSAA
  double header[8];
  // All eight must read as numbers, though only the first two, the counts of columns and rows, are
  // used.
  for (double& value : header) {
    if (!scanner.readWord(word)) {
      throw ConversionError{format + ": the header is incomplete"};
    }
    const FieldReading number = readNumberField(word.view());
    if (number.kind != FieldKind::kNumber) {
      throw ConversionError{format +
                            " header: " + refusedValue("a value", word.view(), number.kind)};
    }
    value = number.value;
  }
  const std::size_t cols = countOf("nx", header[0]);
  const std::size_t rows = countOf("ny", header[1]);
  BlockAverager averager(rows, cols, reducedSize(rows, cols));
  const std::uint64_t count = static_cast<std::uint64_t>(rows) * cols;
  // The file goes from the lowest y (south) up; the grid from the top row down.
  for (std::uint64_t i = 0; i < count; ++i) {
    if (!scanner.readWord(word)) {
      throw ConversionError{format + ": " + std::to_string(count) + " values expected, " +
                            std::to_string(i) + " found"};
    }
    // With 3 rows of 4 columns, i = 0 lands in row 2, column 0, and i = 11 in row 0, column 3.
    // Since i / cols is at most rows - 1, the unsigned subtraction cannot wrap. Messages therefore
    // name the row counted from the top, not its place in the file.
    const std::size_t row = rows - 1 - i / cols;
    const std::size_t col = i % cols;
    const double v = valueOf(word, format, row, col);
    // A NaN fails the comparison and is kept as it is, which also means missing.
    const double kept = v >= kSurferBlank ? kMissingValue : v;
    // Rows arrive bottom first, so each value is added at its own position rather than through
    // addNext.
    averager.add(row, col, &kept, 1);
  }
  refuseMoreValues(scanner, format, count, "nx x ny");
  return finishReduction(averager, format);
}

// Judges only the bytes it is given; an empty start counts as text.
bool looksLikeText(std::string_view start) {
  if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
  for (const char c : start) {
    if (!isTextByte(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The first word alone picks the reader, without regard to case. Words that match no known header
// go to readDelimitedGrid, the fallback for tables without one.
SourceGrid readTextGrid(ByteSource& source, const ProgressReport& progress) {
  std::string firstWord;
  {
    const ProgressReport quiet;
    TextScanner scanner(source, quiet);
    TextField word;
    if (scanner.readWord(word)) firstWord = lowered(word.view());
  }
  // The look at the first word has used up part of the source, and the chosen reader needs that
  // word again.
  source.restart();
  try {
    if (firstWord == "dsaa") return readSurferGrid(source, progress);
    for (const char* key : {"north", "south", "east", "west", "rows", "cols"}) {
      if (grassKey(firstWord) == key) return readGrassGrid(source, progress);
    }
    for (const char* key :
         {"ncols", "nrows", "xllcorner", "yllcorner", "xllcenter", "yllcenter", "cellsize"}) {
      if (firstWord == key) return readEsriGrid(source, progress);
    }
  } catch (const KnownFormatError&) {
    // Passed on unchanged, ahead of the general handler below, so that it is not wrapped again.
    throw;
  } catch (const ConversionError& error) {
    // Once the first word has settled the format, a failure is reported as one of a known format,
    // with its message kept. Errors from readDelimitedGrid arise outside this try and keep their
    // own type.
    throw KnownFormatError{error.message()};
  }
  if (firstWord == "dsbb" || firstWord == "dsrb") {
    throw ConversionError{"a binary Surfer grid: read it through GDAL"};
  }
  return readDelimitedGrid(source, progress);
}

SourceGrid readTextGrid(std::string_view text) {
  // The source lives only for this call, and `text` must stay valid until the grid is read.
  TextSource source(text);
  return readTextGrid(source, {});
}

}  // namespace gridlevs
