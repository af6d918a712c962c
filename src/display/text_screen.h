// The text screen the program finds at start (a terminal, or a plain stream when standard output
// is redirected), as the screen display uses it in text mode.
#pragma once

#include <cstdint>

#include "display/cell_display.h"

namespace gridlevs {

enum class TextRestore : std::uint8_t {
  kKeepText,      // the program never left text mode: the screen stays as it is
  kClearAndHome,  // plot mode was shown: clear the text screen, cursor to row 1, column 1
};

class TextScreen : public CellDisplay {
 public:
  // The first use of the display: the screen's colours become the standard text colours.
  virtual void useStandardColours() {}
  // The display leaves text mode for plot mode; nothing more is written as text until restore.
  virtual void suspend() {}
  // Back to the text mode of the start, as the end of the run requires.
  virtual void restore(TextRestore how) = 0;
};

}  // namespace gridlevs
