/*
 * Cuts a byte source into fields, words and lines through one buffer of 1 MiB that is filled again
 * and again. The methods read it through peek, or straight from the buffer in readField, and both
 * turn to refill once at_ has reached end_. A refill overwrites the old bytes, so text that must
 * last is copied into the caller's TextField. Each new buffer is checked whole before a byte of it
 * is handed out, so a bad byte ends the reading even while good fields before it are still unread.
 */
#include "grid/text_scanner.h"

#include <string>

#include "grid/grid_conversion.h"

namespace gridlevs {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string hexByte(unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

}  // namespace

// Both the source and the progress callback are held by reference, so they must outlive the
// scanner; nothing is read until the first peek.
TextScanner::TextScanner(ByteSource& source, const ProgressReport& progress,
                         std::uint64_t doneBefore, std::uint64_t total)
    : source_(source), progress_(progress), done_(doneBefore), total_(total) {
  buffer_.resize(kBufferSize);
}

bool TextScanner::refill() {
  // The byte before this buffer's first, for a CR LF split between two readings.
  const bool afterCr = end_ > 0 && buffer_[end_ - 1] == '\r';
  at_ = 0;
  // Cleared before the read: if that throws, the buffer is empty and old bytes are not read a
  // second time.
  end_ = 0;
  end_ = source_.read(buffer_.data(), buffer_.size());
  if (end_ == 0) return false;
  // A byte-order mark may come in pieces: the first three bytes are looked at together.
  while (!started_ && end_ < 3) {
    const std::size_t more = source_.read(buffer_.data() + end_, 3 - end_);
    if (more == 0) break;
    end_ += more;
  }
  done_ += end_;
  if (progress_) progress_(done_, total_);
  std::size_t from = 0;
  if (!started_) {
    started_ = true;
    if (std::string_view(buffer_.data(), end_).starts_with("\xEF\xBB\xBF")) from = at_ = 3;
  }
  for (std::size_t i = from; i < end_; ++i) {
    const auto byte = static_cast<unsigned char>(buffer_[i]);
    if (!isTextByte(byte)) {
      // The line it is on, for the message.
      for (std::size_t j = from; j < i; ++j) {
        if (j == 0 && afterCr && buffer_[j] == '\n') continue;  // counted with its CR
        // A CR LF pair counts once, at its LF. j stays below i, so j + 1 is still inside the
        // buffer.
        if (buffer_[j] == '\n' || (buffer_[j] == '\r' && buffer_[j + 1] != '\n')) ++line_;
      }
      refuseByte(byte);
    }
  }
  // A text of nothing but the mark leaves at_ = end_ = 3, and peek needs a byte or the end, so it
  // reads once more.
  return at_ < end_ || refill();
}

void TextScanner::refuseByte(unsigned char byte) const {
  throw ConversionError{"line " + std::to_string(line_) + " holds the byte " + hexByte(byte) +
                        ", which no text grid has"};
}

void TextScanner::skipBlanks() {
  while (isBlank(peek())) ++at_;
}

bool TextScanner::takeLineEnd() {
  const int c = peek();
  if (c == '\n') {
    ++at_;
  } else if (c == '\r') {
    ++at_;
    if (peek() == '\n') ++at_;
  } else {
    // The end of the text gives true each time and counts no line, so a loop over lines must test
    // for it separately.
    return c < 0;
  }
  ++line_;
  return true;
}

void TextScanner::skipLine() {
  for (;;) {
    const int c = peek();
    if (c < 0 || c == '\n' || c == '\r') break;
    ++at_;
  }
  takeLineEnd();
}

bool TextScanner::readField(char delimiter, TextField& field, FieldEnd& ended) {
  field.size = 0;
  field.overlong = false;
  skipBlanks();
  if (delimiter == ' ') {
    const int first = peek();
    if (first < 0 || first == '\n' || first == '\r') {
      ended = first < 0 ? FieldEnd::kEnd : FieldEnd::kLineEnd;
      return false;
    }
  }
  for (;;) {
    // The bytes of this buffer at once; the field may go on in the next.
    while (at_ < end_) {
      const char c = buffer_[at_];
      if (c == '\n' || c == '\r') {
        while (field.size > 0 && isBlank(field.text[field.size - 1])) --field.size;
        // The line end stays unread, for the caller to pass with takeLineEnd.
        ended = FieldEnd::kLineEnd;
        return true;
      }
      if (c == delimiter || (delimiter == ' ' && isBlank(c))) {
        ++at_;
        while (field.size > 0 && isBlank(field.text[field.size - 1])) --field.size;
        ended = FieldEnd::kDelimiter;
        // Blanks after the last value must not promise another: in "5 7  " the 7 ends with
        // kLineEnd, while in "5,7," it ends with kDelimiter and an empty field follows.
        if (delimiter == ' ') {
          skipBlanks();
          const int next = peek();
          if (next < 0 || next == '\n' || next == '\r') ended = FieldEnd::kLineEnd;
          if (next < 0) ended = FieldEnd::kEnd;
        }
        return true;
      }
      take(field, c);
      ++at_;
    }
    if (!refill()) {
      while (field.size > 0 && isBlank(field.text[field.size - 1])) --field.size;
      ended = FieldEnd::kEnd;
      return true;
    }
  }
}

// On false the field keeps its old contents. The byte after the word stays unread, so line() still
// gives the word's line.
bool TextScanner::readWord(TextField& field) {
  for (;;) {
    skipBlanks();
    const int c = peek();
    if (c < 0) return false;
    if (c != '\n' && c != '\r') break;
    takeLineEnd();
  }
  field.size = 0;
  field.overlong = false;
  for (;;) {
    const int c = peek();
    if (c < 0 || c == '\n' || c == '\r' || isBlank(c)) return true;
    take(field, static_cast<char>(c));
    ++at_;
  }
}

int TextScanner::delimitersOnLine() {
  int found = 0;
  for (;;) {
    const int c = peek();
    if (c < 0 || c == '\n' || c == '\r') break;
    // The bits add up: a line "1,2;3" gives 1 | 4 = 5.
    found |= c == ',' ? 1 : c == '\t' ? 2 : c == ';' ? 4 : 0;
    ++at_;
  }
  takeLineEnd();
  return found;
}

void TextScanner::readLine(TextField& line) {
  line.size = 0;
  line.overlong = false;
  for (;;) {
    const int c = peek();
    if (c < 0 || c == '\n' || c == '\r') break;
    take(line, static_cast<char>(c));
    ++at_;
  }
  takeLineEnd();
}

}  // namespace gridlevs
