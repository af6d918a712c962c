/*
 * Guesses from the first bytes of a file why it would not load as a grid, and words one line with
 * a converter command to paste into a shell. The bytes are read into a buffer and tested first for
 * another format, then for line ends. A recognised format wins over the line-end hint, since its
 * lines may well end in LF too. The file name passes through shellWord, which picks the plainest
 * quoting that still shows and preserves it.
 */
#include "session/load_hint.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "base/utf8.h"
#include "files/host_file.h"

namespace gridlevs {
namespace {

constexpr std::size_t kLookedAt = 65536;

// The magic's characters are compared as unsigned bytes, since a char such as \x89 may be negative
// and would then never equal the byte 0x89. A head shorter than the magic does not match.
bool startsWith(std::span<const std::uint8_t> head, std::string_view magic) {
  return head.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), head.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

char lower(std::uint8_t c) {
  return static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
}

bool isLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The first line without leading blanks.
std::span<const std::uint8_t> firstLine(std::span<const std::uint8_t> head) {
  const auto blank = [](std::uint8_t c) { return c == ' ' || c == '\t'; };
  const auto start = std::find_if_not(head.begin(), head.end(), blank);
  // An empty head, one of blanks only, or one that starts with a line end gives an empty line, so
  // the callers check the size before they index.
  const auto end =
      std::find_if(start, head.end(), [](std::uint8_t c) { return c == '\r' || c == '\n'; });
  return {start, end};
}

// A line of column names: it begins with a letter or a quote and has a delimiter.
bool namesColumns(std::span<const std::uint8_t> line) {
  if (line.empty() || !(isLetter(line[0]) || line[0] == '"')) return false;
  return std::any_of(line.begin(), line.end(),
                     [](std::uint8_t c) { return c == ',' || c == ';' || c == '\t'; });
}

// `word` must be in lower case, as only the line is folded. The word has to end at a blank, a tab
// or the end of the line: "NCOLS 10" matches "ncols", "ncols2 10" does not.
bool firstWordIs(std::span<const std::uint8_t> line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(line[i]) != word[i]) return false;
  }
  return line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t';
}

// Whether the line starts with `key` and a colon ("north:" or "north: 4300"), in any case.
bool startsWithKey(std::span<const std::uint8_t> line, std::string_view key) {
  // The size test comes first because it keeps the index of the colon inside the line; a line
  // equal to the key alone has no colon and fails here.
  if (line.size() <= key.size() || line[key.size()] != ':') return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (lower(line[i]) != key[i]) return false;
  }
  return true;
}

// What other format the bytes are written in, as a noun phrase; empty when none is known.
std::string_view formatOf(std::span<const std::uint8_t> head) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the NUL inside these literals: "II*\0"sv is four characters long, while a
  // view made from a plain pointer would stop after three.
  if (startsWith(head, "II*\0"sv) || startsWith(head, "MM\0*"sv) || startsWith(head, "II+\0"sv) ||
      startsWith(head, "MM\0+"sv)) {
    return "a TIFF image";
  }
  if (startsWith(head, "CDF\x01"sv) || startsWith(head, "CDF\x02"sv) ||
      startsWith(head, "CDF\x05"sv)) {
    return "a NetCDF file";
  }
  if (startsWith(head, "\x89HDF\r\n\x1a\n"sv) || startsWith(head, "\x0e\x03\x13\x01"sv)) {
    return "an HDF file";
  }
  if (startsWith(head, "DSAA"sv)) return "a Surfer ASCII grid";
  const std::span<const std::uint8_t> line = firstLine(head);
  for (std::string_view key : {"ncols"sv, "nrows"sv, "xllcorner"sv, "yllcorner"sv, "xllcenter"sv,
                               "yllcenter"sv, "cellsize"sv}) {
    if (firstWordIs(line, key)) return "an ESRI ASCII grid";
  }
  for (std::string_view key : {"north"sv, "south"sv, "east"sv, "west"sv, "rows"sv, "cols"sv}) {
    if (startsWithKey(line, key)) return "a GRASS ASCII grid";
  }
  // Tested last because it is the broadest: any line that starts with a letter or quote and has a
  // delimiter passes, so the more specific formats must have had their turn.
  if (namesColumns(line)) return "a table whose first line names its columns";
  return {};
}

bool safeInShell(char c) {
  return isLetter(static_cast<std::uint8_t>(c)) || (c >= '0' && c <= '9') ||
         std::string_view("_./+,:@%=-").find(c) != std::string_view::npos;
}

// Whether every character shows as itself: printable ASCII and valid UTF-8 beyond the C1
// controls.
bool allShown(std::string_view name) {
  std::size_t i = 0;
  while (i < name.size()) {
    const auto byte = static_cast<std::uint8_t>(name[i]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) return false;
      ++i;
      continue;
    }
    const auto length = static_cast<std::size_t>(utf8Length(byte));
    // Rejects a byte that cannot start a sequence, and a sequence cut off by the end of the name,
    // before the decoder is given `length` bytes.
    if (length == 0 || i + length > name.size()) return false;
    const std::optional<char32_t> code =
        decodeUtf8({reinterpret_cast<const std::uint8_t*>(name.data()) + i, length});
    // Multi-byte codes below 0xA0 are the C1 controls U+0080 to U+009F, which a terminal may act
    // on instead of showing.
    if (!code || *code < 0xA0) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::string shellWord(std::string_view name) {
  // An empty name would pass all_of, yet unquoted it would vanish from the command; it goes on to
  // the next branch and becomes ''.
  if (!name.empty() && std::all_of(name.begin(), name.end(), safeInShell)) {
    return std::string(name);
  }
  // Each word is built from its first character on: GCC 12 at -O3 takes an assignment of a
  // literal to an empty string for an overlapping copy (-Wrestrict).
  if (allShown(name)) {
    std::string quoted(1, '\'');
    for (char c : name) {
      // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
      // and the quoting reopened: it's becomes 'it'\''s'.
      if (c == '\'')
        quoted += "'\\''";
      else
        quoted += c;
    }
    quoted += '\'';
    return quoted;
  }
  std::string word(1, '$');
  word += '\'';
  for (char c : name) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '\\' || c == '\'') {
      word += '\\';
      word += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      word += escaped;
    } else {
      word += c;
    }
  }
  return word + "'";
}

std::optional<std::string> hintForFileStart(std::span<const std::uint8_t> head,
                                            std::string_view shownName) {
  const std::string command = "gridlevs --convert=" + shellWord(shownName) + " NEW.CSV";
  const std::string_view format = formatOf(head);
  if (!format.empty()) {
    return "this file looks like " + std::string(format) + ", not a grid file: " + command +
           " writes it as one";
  }
  // One CR anywhere in the head is enough to drop this hint, so a file with mixed line ends gets
  // none. An empty head has no LF and gets none either.
  const bool lineFeeds = std::find(head.begin(), head.end(), '\n') != head.end();
  const bool returns = std::find(head.begin(), head.end(), '\r') != head.end();
  if (lineFeeds && !returns) {
    return "the lines of this file end in LF alone, which joins the numbers around it; grid "
           "files end lines in CR LF: " +
           command + " writes one";
  }
  return std::nullopt;
}

std::optional<std::string> loadFailureHint(std::string_view name, std::string_view shownName,
                                           HostFiles& files) {
  OpenResult opened = files.openForReading(name);
  // A file that cannot be opened gives no hint; the caller has already reported the failure of the
  // load.
  if (!opened.file) return std::nullopt;
  std::vector<std::uint8_t> head(kLookedAt);
  std::size_t filled = 0;
  // A regular file may deliver its start in several reads.
  while (filled < head.size()) {
    const ReadResult read = opened.file->read(std::span(head).subspan(filled));
    // A read failure ends the loop like the end of the file does, and whatever arrived before it
    // is still judged.
    if (read.failure != ReadFailure::kNone || read.count == 0) break;
    filled += read.count;
  }
  opened.file->close();
  // Cuts off the unfilled zero bytes, so that only bytes of the file are examined.
  head.resize(filled);
  return hintForFileStart(head, shownName);
}

}  // namespace gridlevs
