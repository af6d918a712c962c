// Plot mode in any text terminal: one character per 8 x 16 cell of the picture (symbols_cell.h),
// in 24-bit colours or the nearest of the 16 ANSI colours.
//
// Sends: ESC[?25l per frame, ESC[0m ESC[2J with the first and after a resize; per changed cell row
// ESC[row;1H then, per cell, SGR colours (ESC[38;2;r;g;b;48;2;r;g;bm, or ESC[3x/9x;4x/10xm) where
// they change and the character; ESC[0m after the frame; at the end ESC[0m ESC[?25h. Only the 80 x
// 30 cells that fit the terminal from its top left are written.
#pragma once

#include <cstdint>
#include <string>

#include "display/presenter.h"
#include "platform/host/cp437.h"
#include "platform/terminal/terminal_output.h"

namespace gridlevs {

enum class ColourDepth : std::uint8_t { kTrueColour, kAnsi16 };

struct SymbolsStyle {
  ColourDepth colours = ColourDepth::kTrueColour;
  OutputCharset characters = OutputCharset::kUtf8;  // kAscii: stand-ins for the rest
};

// Appends the cell rows [firstRow, endRow) (0-based, clipped to `rows`) of the view, each
// `columns` cells wide at most, to `out`.
void appendSymbols(const Raster& raster, int firstRow, int endRow, int rows, int columns,
                   const SymbolsStyle& style, std::string& out);

// The colour depth the environment promises: 24-bit where COLORTERM says so, in tmux (it converts
// for the terminal outside) and where TERM names an emulator that takes 24-bit SGR; else 16.
ColourDepth colourDepthFromEnvironment();

class SymbolsPresenter final : public Presenter {
 public:
  SymbolsPresenter(TerminalOutput output, SymbolsStyle style)
      : output_(std::move(output)), style_(style) {}

  bool begin() override;
  void present(const Raster& raster, RowSpan changed) override;
  void end() override;

 private:
  TerminalOutput output_;
  SymbolsStyle style_;
  std::string frame_;
  int rows_ = -1;  // the visible part at the last frame; -1: nothing shown yet
  int columns_ = -1;
  bool shown_ = false;
};

}  // namespace gridlevs
