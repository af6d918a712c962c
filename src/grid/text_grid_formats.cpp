// The text formats of the converter: ESRI ASCII grids, Surfer ASCII grids and delimited
// matrices, read into a SourceGrid.
#include <algorithm>
#include <cmath>
#include <limits>

#include "grid/float_text.h"
#include "grid/grid_conversion.h"

namespace gridlevs {
namespace {

// Turns a grid's text into doubles, north row first, with NaN where the source marks a value
// missing. readTextGrid cuts the text into lines and picks a reader by the first word it meets;
// the delimited reader takes what no keyword claims. The ESRI and Surfer readers see header
// numbers followed by a stream of values whose line breaks mean nothing, while the delimited
// reader keeps lines as rows. Lines and fields are views into the caller's text, which must
// outlive the reading; the returned grid owns its values. Input that fails a check ends in a
// ConversionError.
constexpr double kMissingValue = std::numeric_limits<double>::quiet_NaN();
// Surfer marks blanked nodes with this value or anything above it.
constexpr double kSurferBlank = 1.70141e38;

std::string lowered(std::string_view text) {
  std::string out(text);
  // The cast matters: std::tolower is undefined for negative arguments, which bytes above 127
  // become where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<double> parseNumber(std::string_view text) {
  // One leading plus is taken off before readDouble sees the text; a lone '+' is then empty and no
  // number.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  return readDouble(text);
}

// The source's lines, whichever of CR LF, LF or CR ends them.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF is one break. Counted as two, it would add an empty line after each real one and put
    // the line numbers in readDelimited's messages out.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A final line break adds no empty line, but empty lines in between are kept, so index + 1 is
  // the line's number in the source: "a\n\nb" gives "a", "" and "b".
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Fields separated by runs of blanks.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    // Trailing blanks leave i at the end with nothing collected, so no empty field comes out: "  1
    // 2 " gives two words.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Every field of the text's lines after `firstLine`, separated by blanks or line ends.
std::vector<std::string_view> wordsFrom(const std::vector<std::string_view>& lines,
                                        std::size_t firstLine) {
  std::vector<std::string_view> out;
  for (std::size_t i = firstLine; i < lines.size(); ++i) {
    for (std::string_view w : words(lines[i])) out.push_back(w);
  }
  return out;
}

std::size_t countOf(std::string_view key, double value) {
  // Negated so that NaN, which fails every comparison, is refused too. 1e3 passes as 1000 and 2.5
  // does not. The cap of 1e9 keeps rows * cols within 1e18, which a 64-bit size holds.
  if (!(value >= 1) || value != std::floor(value) || value > 1e9) {
    throw ConversionError{std::string(key) + " is not a whole number of at least 1"};
  }
  return static_cast<std::size_t>(value);
}

std::vector<double> valuesOf(const std::vector<std::string_view>& fields, std::size_t count,
                             std::string_view format) {
  // Checked before the reserve below, so a header that claims huge dimensions gives this message
  // and not a huge allocation. Fields beyond `count` are ignored, which lets readSurferGrid take
  // just the first 8 as its header.
  if (fields.size() < count) {
    throw ConversionError{std::string(format) + ": " + std::to_string(count) +
                          " values expected, " + std::to_string(fields.size()) + " found"};
  }
  std::vector<double> values;
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<double> value = parseNumber(fields[i]);
    if (!value) {
      throw ConversionError{std::string(format) + ": value " + std::to_string(i + 1) + ", '" +
                            std::string(fields[i]) + "', is not a number"};
    }
    values.push_back(*value);
  }
  return values;
}

SourceGrid readEsriGrid(const std::vector<std::string_view>& lines) {
  std::optional<double> ncols, nrows, nodata;
  std::size_t line = 0;
  for (; line < lines.size(); ++line) {
    const std::vector<std::string_view> fields = words(lines[line]);
    if (fields.empty()) continue;
    // The header has no fixed length: it ends at the first line that starts like a number. `line`
    // then stays on that line, where the values begin. A leading '-' or '.' ends it even if the
    // word does not parse, so valuesOf reports it as a bad value and not as a bad header line.
    if (parseNumber(fields[0]) || fields[0].starts_with('-') || fields[0].starts_with('.')) break;
    const std::string key = lowered(fields[0]);
    if (fields.size() < 2 || !parseNumber(fields[1])) {
      throw ConversionError{"ESRI ASCII grid: the header line '" + std::string(lines[line]) +
                            "' has no number"};
    }
    const double value = *parseNumber(fields[1]);
    // Keys may come in any order and the last of a repeated key counts. Others, such as cellsize,
    // need a number but are otherwise dropped.
    if (key == "ncols") {
      ncols = value;
    } else if (key == "nrows") {
      nrows = value;
    } else if (key == "nodata_value") {
      nodata = value;
    }
  }
  if (!ncols || !nrows) throw ConversionError{"ESRI ASCII grid: ncols or nrows is missing"};
  SourceGrid grid;
  grid.format = "ESRI ASCII grid";
  grid.rows = countOf("nrows", *nrows);
  grid.cols = countOf("ncols", *ncols);
  grid.values = valuesOf(wordsFrom(lines, line), grid.rows * grid.cols, grid.format);
  if (nodata) {
    for (double& v : grid.values) {
      // Exact comparison works because both sides went through parseNumber: -9999 and -9999.0
      // become the same double.
      if (v == *nodata) v = kMissingValue;
    }
  }
  return grid;
}

SourceGrid readSurferGrid(const std::vector<std::string_view>& lines) {
  const std::vector<std::string_view> fields = wordsFrom(lines, 1);
  if (fields.size() < 8) throw ConversionError{"Surfer ASCII grid: the header is incomplete"};
  // All eight must be numbers, though only the first two, the column count and then the row count,
  // are used.
  const std::vector<double> header = valuesOf(fields, 8, "Surfer ASCII grid header");
  SourceGrid grid;
  grid.format = "Surfer ASCII grid";
  grid.cols = countOf("nx", header[0]);
  grid.rows = countOf("ny", header[1]);
  const std::vector<std::string_view> rest(fields.begin() + 8, fields.end());
  const std::vector<double> values = valuesOf(rest, grid.rows * grid.cols, grid.format);
  // The file goes from the lowest y (south) up; the grid from the top row down.
  grid.values.reserve(values.size());
  // The test comes before the decrement, so the unsigned r ends cleanly at 0: three rows are
  // visited as 2, 1, 0.
  for (std::size_t r = grid.rows; r-- > 0;) {
    for (std::size_t c = 0; c < grid.cols; ++c) {
      const double v = values[r * grid.cols + c];
      grid.values.push_back(v >= kSurferBlank ? kMissingValue : v);
    }
  }
  return grid;
}

// A field of a delimited matrix: a number, a mark of a missing value, or something else.
enum class FieldKind { kNumber, kMissing, kText };

FieldKind classify(std::string_view field, double& value) {
  field = trimmed(field);
  // One pair of matching quotes is taken off, so "12" in quotes is a number and an empty pair is a
  // missing value. `value` is set only when the field parses.
  if (field.size() >= 2 && (field.front() == '"' || field.front() == '\'') &&
      field.back() == field.front()) {
    field = trimmed(field.substr(1, field.size() - 2));
  }
  if (const std::optional<double> number = parseNumber(field)) {
    value = *number;
    return std::isnan(value) ? FieldKind::kMissing : FieldKind::kNumber;
  }
  const std::string word = lowered(field);
  if (word.empty() || word == "na" || word == "nan" || word == "null" || word == "-" ||
      word == "*" || word == "n/a") {
    return FieldKind::kMissing;
  }
  return FieldKind::kText;
}

SourceGrid readDelimited(const std::vector<std::string_view>& allLines) {
  std::vector<std::pair<std::size_t, std::string_view>> lines;  // line number, text
  for (std::size_t i = 0; i < allLines.size(); ++i) {
    const std::string_view line = trimmed(allLines[i]);
    // The untrimmed line is kept: in a tab-separated file a leading tab marks an empty first
    // field, which trimming would lose, shifting the row by one column.
    if (!line.empty() && !line.starts_with('#')) lines.emplace_back(i + 1, allLines[i]);
  }
  if (lines.empty()) throw ConversionError{"no values found"};

  char delimiter = ' ';
  std::string name = "blank-separated";
  for (const auto& [c, what] : {std::pair{',', "comma-separated"}, std::pair{'\t', "tab-separated"},
                                std::pair{';', "semicolon-separated"}}) {
    // The first kept line decides for all rows, with comma tried before tab and tab before
    // semicolon. Without any of them, runs of blanks separate the fields.
    if (lines.front().second.find(c) != std::string_view::npos) {
      delimiter = c;
      name = what;
      break;
    }
  }
  auto split = [&](std::string_view line) {
    if (delimiter == ' ') return words(line);
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = line.find(delimiter, start);
      // Empty fields are kept here and later count as missing: "1,,3," gives four fields, the
      // second and fourth empty. Either way of splitting gives at least one field per line, which
      // the r[0] and rows[0][0] below rely on.
      out.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    return out;
  };

  std::vector<std::vector<std::string_view>> rows;
  for (const auto& line : lines) rows.push_back(split(line.second));
  double unused = 0;
  auto isText = [&](std::string_view field) { return classify(field, unused) == FieldKind::kText; };
  // Row names: a text first field on every row after the first.
  const bool namedRows =
      rows.size() > 1 &&
      std::all_of(rows.begin() + 1, rows.end(), [&](const auto& r) { return isText(r[0]); });
  // A header: text beyond the first field, or a text first field where the rows have no names.
  const bool header =
      std::any_of(rows[0].begin() + 1, rows[0].end(), isText) || (isText(rows[0][0]) && !namedRows);
  // A header whose first field is empty names the column of the rows' names.
  const bool rowNames =
      namedRows || (header && classify(rows[0][0], unused) == FieldKind::kMissing);
  // "name,a,b" over "x,1,2" has a header and row names, leaving one row of two values. "x,1,2"
  // over "y,3,4" has names but no header, so both rows stay. ",a,b" over "1,2,3" has a header with
  // an empty corner, so the 1 is taken as a row name.
  const std::size_t first = header ? 1 : 0;
  if (first >= rows.size()) throw ConversionError{"only a header row, no values"};

  SourceGrid grid;
  grid.format = name + " values" + (header ? " with a header row" : "");
  grid.rows = rows.size() - first;
  const std::size_t skip = rowNames ? 1 : 0;
  // The first data row sets the width that every later row must match; a row holding only its name
  // leaves 0.
  grid.cols = rows[first].size() - std::min(skip, rows[first].size());
  if (grid.cols == 0) throw ConversionError{"no values found"};
  grid.values.reserve(grid.rows * grid.cols);
  for (std::size_t r = first; r < rows.size(); ++r) {
    const std::size_t lineNumber = lines[r].first;
    if (rows[r].size() - std::min(skip, rows[r].size()) != grid.cols) {
      throw ConversionError{"line " + std::to_string(lineNumber) + " has " +
                            std::to_string(rows[r].size() - skip) + " values, line " +
                            std::to_string(lines[first].first) + " has " +
                            std::to_string(grid.cols)};
    }
    for (std::size_t c = skip; c < rows[r].size(); ++c) {
      double value = 0;
      switch (classify(rows[r][c], value)) {
        case FieldKind::kNumber:
          grid.values.push_back(value);
          break;
        case FieldKind::kMissing:
          grid.values.push_back(kMissingValue);
          break;
        case FieldKind::kText:
          // The field number counts the row-name column too, so it matches the position in the
          // source line.
          throw ConversionError{"line " + std::to_string(lineNumber) + ", field " +
                                std::to_string(c + 1) + ": '" + std::string(trimmed(rows[r][c])) +
                                "' is not a number"};
      }
    }
  }
  return grid;
}

}  // namespace

// Control characters other than tab, line ends, form feed and vertical tab rule text out, as does
// a zero byte. Bytes from 0x80 up pass, so accented letters and a UTF-8 byte-order mark are
// accepted; the unsigned cast keeps them from comparing as negative. Empty input counts as text.
bool looksLikeText(std::string_view start) {
  return std::none_of(start.begin(), start.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == 0 || (byte < 0x20 && !isBlank(c) && c != '\r' && c != '\n');
  });
}

SourceGrid readTextGrid(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte-order mark
  const std::vector<std::string_view> lines = splitLines(text);
  std::string firstWord;
  // Leading blank lines are passed over. If all lines are blank, firstWord stays empty, matches no
  // keyword, and readDelimited reports that no values were found.
  for (std::string_view line : lines) {
    const std::vector<std::string_view> fields = words(line);
    if (!fields.empty()) {
      firstWord = lowered(fields[0]);
      break;
    }
  }
  if (firstWord == "dsaa") return readSurferGrid(lines);
  for (const char* key :
       {"ncols", "nrows", "xllcorner", "yllcorner", "xllcenter", "yllcenter", "cellsize"}) {
    if (firstWord == key) return readEsriGrid(lines);
  }
  // Tested before the fallback, so that these grids get a message that helps and are not split up
  // as a matrix.
  if (firstWord == "dsbb" || firstWord == "dsrb") {
    throw ConversionError{"a binary Surfer grid: read it through GDAL"};
  }
  return readDelimited(lines);
}

}  // namespace gridlevs
