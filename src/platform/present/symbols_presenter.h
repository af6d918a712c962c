// Plot mode in any text terminal, on its alternate screen: the symbols view (symbols_view.h) in
// 24-bit colours or the 16 ANSI colours, with UTF-8 Braille patterns or, without UTF-8, ASCII
// characters that look like the lines they stand for. Below 40 x 12 cells a one-line notice asks
// for a larger terminal; keys are read all the same.
//
// Sends: with the first frame and whenever the picture must be shown again, ESC[?1049h (the
// alternate screen); per frame ESC[?25l, then for each cell that changed ESC[row;colH where the
// terminal's cursor is not already there, SGR colours (ESC[38;2;r;g;b;48;2;r;g;bm, or
// ESC[3x/9x;4x/10xm) where they change, and the character; ESC[0m; where the console's input
// cursor is shown, ESC[row;colH, ESC[1 q (overwrite: a block) or ESC[3 q (insert: a line) and
// ESC[?25h. At the end ESC[0m ESC[?25h ESC[?1049l (the main screen with its text as before).
#pragma once

#include <cstdint>
#include <string>

#include "display/presenter.h"
#include "platform/present/symbols_view.h"
#include "platform/shared/cp437.h"
#include "platform/terminal/terminal_output.h"

namespace gridlevs {

enum class ColourDepth : std::uint8_t { kTrueColour, kAnsi16 };

struct SymbolsStyle {
  ColourDepth colours = ColourDepth::kTrueColour;
  OutputCharset characters = OutputCharset::kUtf8;  // kAscii: look-alikes for the rest
};

// The colour depth the environment promises: 24-bit where COLORTERM says truecolor or 24bit, or
// in kitty (TERM xterm-kitty, or KITTY_WINDOW_ID outside a multiplexer); else the 16 colours.
ColourDepth colourDepthFromEnvironment();

// The ASCII character that looks most like a Braille pattern's dots: - | / \ + # . or a blank.
char asciiLookalike(std::uint8_t dots);

// Appends the bytes that turn `before` (null: an unknown screen) into `now`, ending with the
// terminal's cursor placed and shown where `now` has the input cursor.
void appendViewChanges(const ViewFrame& now, const ViewFrame* before, const SymbolsStyle& style,
                       std::string& out);

class SymbolsPresenter final : public Presenter {
 public:
  // `cell` is the size of a text cell in pixels (0 x 0 when unknown).
  SymbolsPresenter(TerminalOutput output, SymbolsStyle style, PixelSize cell = {})
      : output_(std::move(output)), style_(style), cell_(cell) {}

  bool begin() override;
  void present(const Raster& raster, RowSpan changed) override;
  void presentAgain(const Raster& raster) override;
  void noteCursor(const InputCursor& cursor) override { cursor_ = cursor; }
  void end() override;

 private:
  void show(const Raster& raster, bool again);

  TerminalOutput output_;
  SymbolsStyle style_;
  PixelSize cell_;
  InputCursor cursor_;
  SymbolsComposer composer_;
  ViewFrame frame_;
  ViewFrame shown_;
  bool onScreen_ = false;  // the alternate screen shows shown_
  std::string bytes_;
};

}  // namespace gridlevs
