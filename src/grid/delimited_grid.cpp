// Delimited tables (commas, tabs, semicolons or blanks between values, an optional header row,
// an optional column of row names) and the program's own grid files, read twice: the first
// reading finds the shape, the second takes the values into the reduction.
#include <algorithm>
#include <cmath>
#include <limits>

#include "grid/text_fields.h"
#include "grid/text_grid_readers.h"

namespace gridlevs {
namespace {

constexpr double kMissingValue = std::numeric_limits<double>::quiet_NaN();

// Skips blank lines and comment lines (# first); false at the end of the text.
bool toNextDataLine(TextScanner& scanner) {
  for (;;) {
    scanner.skipBlanks();
    const int c = scanner.peek();
    if (c < 0) return false;
    if (c == '\n' || c == '\r') {
      scanner.takeLineEnd();
    } else if (c == '#') {
      scanner.skipLine();
    } else {
      return true;
    }
  }
}

// What the first reading learns.
struct Shape {
  char delimiter = ' ';
  std::string name = "blank-separated";
  std::uint64_t dataLines = 0;
  std::size_t firstFields = 0;   // fields of the first data line
  std::size_t secondFields = 0;  // and of the second
  std::size_t firstLine = 0;     // their line numbers
  std::size_t secondLine = 0;
  bool firstHasText = false;    // beyond its first field
  bool firstRestQuoted = true;  // every field beyond its first quoted
  FieldKind firstKind = FieldKind::kText;
  bool firstEmpty = false;             // its first field empty (or "")
  bool restNamed = true;               // every later line's first field text
  double gridHeader[6] = {};           // the first line, when it has 6 numbers
  bool gridHeaderRead = false;         // it has
  std::uint64_t fieldsAfterFirst = 0;  // every field of the later lines
};

Shape findShape(ByteSource& source, const ProgressReport& progress, std::uint64_t total) {
  Shape shape;
  {
    const ProgressReport quiet;
    TextScanner scanner(source, quiet);
    if (!toNextDataLine(scanner)) throw ConversionError{"no values found"};
    const int found = scanner.delimitersOnLine();
    if ((found & 1) != 0) {
      shape = {',', "comma-separated"};
    } else if ((found & 2) != 0) {
      shape = {'\t', "tab-separated"};
    } else if ((found & 4) != 0) {
      shape = {';', "semicolon-separated"};
    }
  }
  source.restart();
  TextScanner scanner(source, progress, 0, total);
  TextField field;
  FieldEnd ended{};
  while (toNextDataLine(scanner)) {
    const bool first = shape.dataLines++ == 0;
    if (shape.dataLines == 1) {
      shape.firstLine = scanner.line();
    } else if (shape.dataLines == 2) {
      shape.secondLine = scanner.line();
    }
    std::size_t fields = 0;
    bool numbers = true;
    do {
      if (!scanner.readField(shape.delimiter, field, ended)) break;
      if (fields == 0 || first) {
        const FieldReading reading = classifyField(field.view());
        const bool text = reading.kind == FieldKind::kText || field.overlong;
        numbers &= reading.kind == FieldKind::kNumber && !field.overlong;
        if (first && fields < 6) shape.gridHeader[fields] = reading.value;
        if (first && fields == 0) {
          shape.firstKind = text ? FieldKind::kText : reading.kind;
          shape.firstEmpty = field.size == 0 || field.view() == "\"\"";
        } else if (first) {
          shape.firstHasText |= text;
          shape.firstRestQuoted &= reading.quoted;
        } else {
          shape.restNamed &= text;
        }
      }
      ++fields;
    } while (ended == FieldEnd::kDelimiter);
    scanner.takeLineEnd();
    if (first) {
      shape.firstFields = fields;
      shape.gridHeaderRead = fields == 6 && numbers;
    } else {
      if (shape.dataLines == 2) shape.secondFields = fields;
      shape.fieldsAfterFirst += fields;
    }
  }
  return shape;
}

// The values of a grid file: every field after the header, in order, whatever the lines.
SourceGrid readGridFile(TextScanner& scanner, const Shape& shape, std::size_t rows,
                        std::size_t cols) {
  BlockAverager averager(rows, cols, reducedSize(rows, cols));
  TextField field;
  FieldEnd ended{};
  toNextDataLine(scanner);
  scanner.skipLine();
  std::uint64_t taken = 0;
  const std::uint64_t count = static_cast<std::uint64_t>(rows) * cols;
  while (toNextDataLine(scanner)) {
    std::size_t index = 0;
    do {
      if (!scanner.readField(shape.delimiter, field, ended)) break;
      ++index;
      const FieldReading reading = classifyField(field.view());
      if (reading.kind != FieldKind::kNumber || std::isinf(reading.value) || field.overlong) {
        throw ConversionError{refusedValue(
            "line " + std::to_string(scanner.line()) + ", field " + std::to_string(index),
            field.view(), reading.kind)};
      }
      if (taken++ == count) throw ConversionError{"the file changed while it was read"};
      averager.addNext(reading.value);
    } while (ended == FieldEnd::kDelimiter);
    scanner.takeLineEnd();
  }
  if (taken != count) throw ConversionError{"the file changed while it was read"};
  return finishReduction(averager, "grid file");
}

}  // namespace

SourceGrid readDelimitedGrid(ByteSource& source, const ProgressReport& progress) {
  const std::uint64_t size = source.size();
  const Shape shape = findShape(source, progress, 2 * size);
  source.restart();
  TextScanner scanner(source, progress, size, 2 * size);

  // The program's own grid files: six numbers, the first two the rows and columns, then exactly
  // that many values.
  const double* h = shape.gridHeader;
  if (shape.gridHeaderRead && h[0] >= 1 && h[1] >= 1 && h[0] == std::floor(h[0]) &&
      h[1] == std::floor(h[1]) && h[0] < 2147483648.0 && h[1] < 2147483648.0 &&
      h[0] * h[1] == static_cast<double>(shape.fieldsAfterFirst)) {
    try {
      return readGridFile(scanner, shape, static_cast<std::size_t>(h[0]),
                          static_cast<std::size_t>(h[1]));
    } catch (const ConversionError& error) {
      throw KnownFormatError{error.message()};
    }
  }

  // Row names: a text first field on every line after the first.
  const bool namedRows = shape.dataLines > 1 && shape.restNamed;
  // A header: text beyond the first field; a text first field where the rows have no names; or
  // an empty first field before quoted names (R's write.csv, pandas' to_csv), numbers or not.
  const bool header = shape.firstHasText || (shape.firstKind == FieldKind::kText && !namedRows) ||
                      (shape.firstEmpty && shape.firstFields > 1 && shape.firstRestQuoted);
  // A header whose first field is empty (or marks a missing value) names the column of the
  // rows' names.
  const bool rowNames = namedRows || (header && shape.firstKind == FieldKind::kMissing);
  if (header && shape.dataLines == 1) throw ConversionError{"only a header row, no values"};
  const std::uint64_t rowCount = shape.dataLines - (header ? 1 : 0);
  const std::size_t skip = rowNames ? 1 : 0;

  TextField field;
  FieldEnd ended{};
  if (header) {
    toNextDataLine(scanner);
    scanner.skipLine();
  }
  const std::size_t valueFields = header ? shape.secondFields : shape.firstFields;
  const std::size_t cols = valueFields - std::min(valueFields, skip);
  const std::size_t firstLine = header ? shape.secondLine : shape.firstLine;
  if (cols == 0) throw ConversionError{"no values found"};
  BlockAverager averager(rowCount, cols, reducedSize(rowCount, cols));
  std::uint64_t row = 0;
  while (toNextDataLine(scanner)) {
    const std::size_t line = scanner.line();
    if (row == rowCount) throw ConversionError{"the file changed while it was read"};
    std::size_t index = 0;
    do {
      if (!scanner.readField(shape.delimiter, field, ended)) break;
      ++index;
      if (index <= skip) continue;
      if (index - skip > cols) continue;  // counted for the message below
      const FieldReading reading = classifyField(field.view());
      if (reading.kind == FieldKind::kText || reading.kind == FieldKind::kOutOfRange ||
          field.overlong || std::isinf(reading.value)) {
        const FieldKind kind = field.overlong ? FieldKind::kText : reading.kind;
        const std::string place =
            "line " + std::to_string(line) + ", field " + std::to_string(index);
        if (kind == FieldKind::kNumber) {
          throw ConversionError{place + ": '" + std::string(field.view()) +
                                "' is not a finite number"};
        }
        throw ConversionError{refusedValue(place, field.view(), kind)};
      }
      const double v = reading.kind == FieldKind::kMissing ? kMissingValue : reading.value;
      averager.addNext(v);
    } while (ended == FieldEnd::kDelimiter);
    scanner.takeLineEnd();
    const std::size_t values = index - std::min(index, skip);
    if (values != cols) {
      throw ConversionError{"line " + std::to_string(line) + " has " + std::to_string(values) +
                            " values, line " + std::to_string(firstLine) + " has " +
                            std::to_string(cols)};
    }
    ++row;
  }
  if (row != rowCount) throw ConversionError{"the file changed while it was read"};
  return finishReduction(averager, shape.name + " values" + (header ? " with a header row" : ""));
}

}  // namespace gridlevs
