// Showing and hiding the function-key labels on the key row.
#include "display/function_key_line.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gridlevs {
namespace {

constexpr int kLabelWidth = 8;
// Only ten labels fit the 80-column line this layout was made for; wider screens show no more.
constexpr int kMaxLabels = 10;

}  // namespace

void FunctionKeyLine::set(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  area_.beginOutput();
  if (shown_) {
    show();
  } else {
    area_.display().blankCells(area_.rows(), 1, area_.columns());
  }
}

std::string_view FunctionKeyLine::keyText(int number) const {
  if (number < 1 || number > kKeyCount) return {};
  return keyTexts_[static_cast<std::size_t>(number - 1)];
}

void FunctionKeyLine::show() {
  // Each label: the key's number, a field with the start of its text padded with blanks
  // (6 cells, 5 after a two-digit number), and one blank.
  const int labels = std::min(area_.columns() / kLabelWidth, kMaxLabels);
  std::vector<std::uint8_t> line;
  for (int number = 1; number <= labels; ++number) {
    const std::string digits = std::to_string(number);
    const std::size_t field = kLabelWidth - 1 - digits.size();
    const std::string_view text = keyText(number).substr(0, field);
    line.insert(line.end(), digits.begin(), digits.end());
    line.insert(line.end(), text.begin(), text.end());
    line.resize(static_cast<std::size_t>(number * kLabelWidth), ' ');
  }
  CellDisplay& display = area_.display();
  if (!line.empty()) display.putGlyphs(area_.rows(), 1, line);
  const int rest = area_.columns() - static_cast<int>(line.size());
  if (rest > 0) display.blankCells(area_.rows(), static_cast<int>(line.size()) + 1, rest);
}

}  // namespace gridlevs
