// The function-key label line on the last row of the screen, and the texts of the function
// keys it labels (all empty in this program).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "display/text_area.h"

namespace gridlevs {

class FunctionKeyLine {
 public:
  static constexpr int kKeyCount = 12;

  explicit FunctionKeyLine(TextArea& area) : area_(area) {}

  bool shown() const { return shown_; }
  // Shows or hides the labels; nothing happens when the line is already in that state. The
  // text cursor stays where it is.
  void set(bool shown);
  // The screen changed mode: the line is hidden, with nothing left to blank.
  void reset() { shown_ = false; }

  // The text function key `number` (1 .. 12) types; empty for any other number.
  std::string_view keyText(int number) const;

 private:
  void show();

  TextArea& area_;
  bool shown_ = false;
  std::array<std::string, kKeyCount> keyTexts_;
};

}  // namespace gridlevs
