// Fuzzes the converter's text formats: any bytes either convert to a grid file within the size
// limit or are refused with a reason, without a crash, a hang or unbounded memory; and read in
// pieces of any size they give the same grid file (or a refusal) as read whole. Inputs of a
// few MB are meant (run-fuzzers.sh gives -max_len).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "files/byte_source.h"
#include "grid/grid_conversion.h"

namespace {

// The text handed out at most `piece` bytes at a time.
class PieceSource : public gridlevs::ByteSource {
 public:
  PieceSource(std::string_view text, std::size_t piece) : text_(text), piece_(piece) {}
  std::size_t read(char* into, std::size_t most) override {
    const std::size_t n = std::min({most, piece_, text_.size() - at_});
    if (n > 0) std::memcpy(into, text_.data() + at_, n);
    at_ += n;
    return n;
  }
  void restart() override { at_ = 0; }

 private:
  std::string_view text_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

std::string outcome(gridlevs::ByteSource& source, int levels) {
  using namespace gridlevs;
  try {
    const SourceGrid grid = readTextGrid(source, {});
    if (grid.values.size() != grid.rows * grid.cols) __builtin_trap();
    if (grid.rows * grid.cols > kMostGridValues) __builtin_trap();
    if ((grid.readRows >= 2 && grid.rows < 2) || (grid.readCols >= 2 && grid.cols < 2)) {
      __builtin_trap();
    }
    const GridFile file = writeGridFile(grid, levels == 0 ? std::nullopt : std::optional(levels));
    if (file.text.find('\n') != file.text.find("\r\n") + 1) __builtin_trap();
    if (file.text.find("inf") != std::string::npos || file.text.find("nan") != std::string::npos) {
      __builtin_trap();
    }
    return file.text;
  } catch (const ConversionError& error) {
    return "refused: " + error.message();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gridlevs;
  if (size < 2) return 0;
  // The first byte picks whether and how the values are rescaled, the second the piece size.
  const int levels = data[0] % 4 == 0 ? 0 : data[0] % 50 + 1;
  const std::size_t piece = std::size_t{1} + data[1] % 64;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  TextSource whole(text);
  PieceSource pieces(text, piece);
  const std::string first = outcome(whole, levels);
  // Read in pieces, the same grid file, or a refusal too (maybe another: a byte no text has is
  // met sooner in a larger piece).
  const std::string second = outcome(pieces, levels);
  if (first.starts_with("refused: ") ? !second.starts_with("refused: ") : second != first) {
    __builtin_trap();
  }
  return 0;
}
