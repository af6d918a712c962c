// An X11 pixmap as the raster library reads it took a pixel of no colour in its table for 0,
// padded a short row with 0 and dropped a long row's end and the rows past its height.
#include "grid/pixmap_check.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "grid/grid_conversion.h"
#include "grid/text_fields.h"

namespace gridlevs {
namespace {

const char* const kFormat = "X11 PixMap Format";
// The cap for the header and colour strings; rows may be longer where the header's width calls for
// it.
constexpr std::size_t kLongestString = 400;

// The strings of the C source, comments left out, each with the line it starts on.
class PixmapStrings {
 public:
  // Keeps a reference, so the source has to outlive this object.
  explicit PixmapStrings(ByteSource& source) : source_(source) {}
  // Puts the next string, without its quotes, in `text`; false once the source ends with no
  // further opening quote. `longest` bounds what an unclosed or oversized string can take up.
  bool next(std::string& text, std::size_t longest) {
    text.clear();
    char c = 0;
    while (take(c)) {
      if (c == '/' && peekIs('*')) {
        char last = 0;
        take(c);
        while (take(c) && !(last == '*' && c == '/')) last = c;
      } else if (c == '"') {
        start_ = line_;
        while (take(c) && c != '"') {
          // Tested before the character is added, so a string of exactly `longest` characters
          // passes and one more is refused.
          if (c == '\\' || c == '\n' || text.size() == longest) {
            throw ConversionError{std::string(kFormat) + ": line " + std::to_string(start_) +
                                  (c == '\\'   ? ": an escape, which programs read differently"
                                   : c == '\n' ? ": a string not closed on its line"
                                               : ": a string longer than its rows")};
          }
          text += c;
        }
        return true;
      }
    }
    return false;
  }
  std::size_t line() const { return start_; }

 private:
  bool take(char& c) {
    if (!peekIs(0)) return false;
    c = buffer_[at_++];
    // Counted once the line end is consumed, so a quote takes the number of the line it stands on.
    if (c == '\n') ++line_;
    return true;
  }
  // Whether the next byte is `c` (any byte for 0, false at the end).
  bool peekIs(char c) {
    // Refills only when the buffer is used up, so a '/' that ends one block is still matched with
    // a '*' that starts the next.
    if (at_ == end_) {
      end_ = source_.read(buffer_, sizeof buffer_);
      at_ = 0;
      if (end_ == 0) return false;
    }
    return c == 0 || buffer_[at_] == c;
  }
  ByteSource& source_;
  char buffer_[4096];
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::size_t line_ = 1;
  std::size_t start_ = 1;
};

}  // namespace

// Reads the strings strictly in order: header, colours, rows. `count` is the number of values the
// grid has, checked against the header before the rows are read.
void checkPixmap(ByteSource& source, std::uint64_t count) {
  PixmapStrings strings(source);
  std::string text;
  const std::string format(kFormat);
  if (!strings.next(text, kLongestString)) throw ConversionError{format + ": no header"};
  std::uint64_t numbers[4] = {};
  std::size_t at = 0;
  for (std::uint64_t& number : numbers) {
    // Both searches are clamped to the text's end, so a header with too few numbers yields an
    // empty field and not an out-of-range substr.
    at = std::min(text.find_first_not_of(' ', at), text.size());
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const FieldReading reading = readNumberField(std::string_view(text).substr(at, end - at));
    // With each number from 1 to 1e9, width * height and width * chars are at most 1e18 and fit 64
    // bits, and chars can be a divisor below.
    if (reading.kind != FieldKind::kNumber || reading.value < 1 || reading.value > 1e9) {
      throw ConversionError{format + ": line " + std::to_string(strings.line()) +
                            ": not a header of width, height, colours and characters a pixel"};
    }
    number = static_cast<std::uint64_t>(reading.value);
    at = end;
  }
  const auto [width, height, colours, chars] = numbers;
  if (width * height != count) {
    throw ConversionError{format + ": its header's size is not the grid's"};
  }
  std::set<std::string> keys;
  for (std::uint64_t colour = 0; colour < colours; ++colour) {
    if (!strings.next(text, kLongestString)) {
      throw ConversionError{format + ": " + std::to_string(colours) + " colours expected, " +
                            std::to_string(colour) + " found"};
    }
    // The key is the string's first `chars` characters, blanks included. A shorter string gives a
    // shorter key, which no pixel can match.
    keys.insert(text.substr(0, chars));
  }
  const std::uint64_t length = width * chars;
  std::uint64_t rows = 0;
  // Extensions (XPMEXT) may follow the rows.
  while (strings.next(text, std::max<std::uint64_t>(length, kLongestString)) &&
         !text.starts_with("XPMEXT")) {
    const std::string place = format + ": line " + std::to_string(strings.line());
    if (++rows > height)
      throw ConversionError{place + ": a row past its " + std::to_string(height)};
    // Comes before the pixels are cut out, so that each key below has its full length: 3 pixels of
    // 2 characters need 6, and pixel index 1 takes characters 2 and 3.
    if (text.size() != length) {
      throw ConversionError{place + ": a row of " + std::to_string(text.size() / chars) +
                            " pixels, not " + std::to_string(width)};
    }
    for (std::uint64_t pixel = 0; pixel < width; ++pixel) {
      const std::string key = text.substr(pixel * chars, chars);
      if (keys.count(key) == 0) {
        throw ConversionError{place + ", pixel " + std::to_string(pixel + 1) + ": '" + key +
                              "' is not one of its colours"};
      }
    }
  }
  // Only too few rows get here, as a surplus row is refused in the loop.
  if (rows != height) {
    throw ConversionError{format + ": " + std::to_string(height) + " rows expected, " +
                          std::to_string(rows) + " found"};
  }
}

}  // namespace gridlevs
