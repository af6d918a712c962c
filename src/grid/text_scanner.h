// The converter's text read a field at a time from a ByteSource through a buffer of fixed size:
// lines of any length and sources of any size in bounded memory. A byte no text has (NUL and the
// other control bytes but tab, form feed, vertical tab, CR and LF) ends the reading with an
// error naming its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "files/byte_source.h"

namespace gridlevs {

// One field as read: its first kLongestField characters (a longer one is no number).
struct TextField {
  static constexpr std::size_t kLongestField = 400;
  char text[kLongestField];
  std::size_t size = 0;
  bool overlong = false;
  std::string_view view() const { return {text, size}; }
};

// What ended a field: its delimiter, the end of its line, or the end of the text.
enum class FieldEnd : std::uint8_t { kDelimiter, kLineEnd, kEnd };

class TextScanner {
 public:
  // `progress` (may be empty) hears the bytes read so far, counting from `doneBefore`, of
  // `total`.
  TextScanner(ByteSource& source, const ProgressReport& progress, std::uint64_t doneBefore = 0,
              std::uint64_t total = 0);

  // The next byte, -1 at the end of the text.
  int peek() {
    if (at_ == end_ && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[at_]);
  }
  bool atEnd() { return peek() < 0; }
  // The line the next byte is on, from 1.
  std::size_t line() const { return line_; }

  // Skips blanks (space, tab, form feed, vertical tab) on the line.
  void skipBlanks();
  // At the end of a line (CR, LF, CR LF) or of the text: past it; true when there was one.
  bool takeLineEnd();
  // Skips the rest of the line and its end.
  void skipLine();
  // The next field up to `delimiter` or the end of the line; with ' ' as the delimiter, a run of
  // non-blanks after any blanks (false then when the line holds no more). Blanks around a field
  // are not part of it.
  bool readField(char delimiter, TextField& field, FieldEnd& ended);
  // The next run of non-blanks, across line ends; false at the end of the text.
  bool readWord(TextField& field);
  // Which of ',' (1), '\t' (2) and ';' (4) the rest of the line holds; the line is skipped.
  int delimitersOnLine();
  // The whole line as text, at most TextField's length (the rest is skipped), and its end.
  void readLine(TextField& line);

 private:
  bool refill();
  [[noreturn]] void refuseByte(unsigned char byte) const;
  void take(TextField& field, char c) {
    if (field.size < TextField::kLongestField) {
      field.text[field.size++] = c;
    } else {
      field.overlong = true;
    }
  }

  ByteSource& source_;
  const ProgressReport& progress_;
  std::uint64_t done_;
  std::uint64_t total_;
  std::vector<char> buffer_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::size_t line_ = 1;
  bool started_ = false;
};

// Whether a byte can stand in text.
inline bool isTextByte(unsigned char byte) {
  return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' ||
         byte == '\v';
}
inline bool isBlank(int c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

}  // namespace gridlevs
