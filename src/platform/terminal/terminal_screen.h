// The text screen when standard output is a terminal: the terminal as the program found it,
// written with cursor positioning and the UTF-8 of each code page 437 glyph, collected in a
// buffer and sent with one write per flush.
//
// Sequences sent: ESC [ r ; c H (cursor position), ESC [ 0 ; 37 ; 40 m (light grey on black),
// ESC [ t ; b r + ESC D + ESC [ r (scroll rows t..b up: region, index at its bottom, region
// reset), ESC [ 3 SP q / ESC [ 1 SP q (underline cursor for overwrite, block for insert),
// ESC [ ? 25 h / l (cursor shown / hidden), BEL (beep), and at the end ESC [ 0 m and ESC [ 0 SP q
// (the terminal's own cursor shape); the text is never cleared. No other control byte is sent:
// each byte of the screen, 0x00..0x1F and 0x7F included, is shown as its glyph.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "display/text_screen.h"
#include "platform/shared/cp437.h"
#include "platform/terminal/terminal.h"

namespace gridlevs {

class TerminalScreen : public TextScreen {
 public:
  // Adopts the terminal on `fd` as it stands: `size` cells, the cursor at `cursor` (clamped to
  // the grid). Nothing is written until the first operation.
  TerminalScreen(int fd, WindowSize size, CellPosition cursor, OutputCharset charset);

  int cellRows() const override { return rows_; }
  int cellColumns() const override { return columns_; }
  CellPosition startCursor() const override { return startCursor_; }

  void putGlyph(int row, int column, std::uint8_t code) override;
  void putGlyphs(int row, int column, std::span<const std::uint8_t> codes) override;
  void scrollTextArea(int top, int bottom) override;
  void blankCells(int row, int column, int count) override;
  void showCursor(int row, int column, CursorShape shape) override;
  void hideCursor() override;
  void soundBeep() override;
  // The first use of the display: light grey on black from here on.
  void useStandardColours() override { useTextColours(); }
  void suspend() override;
  // Leaves the text and puts the cursor at column 1 of the row below the last one written (for
  // plot mode, suspend did): plot mode is shown on the alternate screen or elsewhere, and the
  // terminal's own text comes back as it was. Resets the colours and the cursor shape, and
  // shows the cursor.
  void restore(TextRestore how) override;

  // Sends what is collected (one write).
  void flush();
  // Paints every cell again, as this screen last left it (after the terminal was used by
  // another program while the process was stopped). Nothing while suspended.
  void redraw();

 private:
  bool inGrid(int row, int column) const;
  void moveTo(int row, int column);
  void useTextColours();
  void emitGlyph(int row, int column, std::uint8_t code);
  // The cursor to column 1 of the row below the last one written (scrolling at the bottom).
  void placeBelowText();

  int fd_;
  int rows_;
  int columns_;
  CellPosition startCursor_;
  OutputCharset charset_;
  std::string out_;
  std::vector<std::uint8_t> cells_;  // what each cell shows, for a redraw
  int terminalRow_ = 0;              // where the terminal's cursor is; 0: not known
  int terminalColumn_ = 0;
  bool coloursSet_ = false;
  bool cursorShown_ = false;
  CellPosition cursorAt_;
  CursorShape cursorShape_ = CursorShape::kOverwrite;
  int lastRowWritten_ = 0;
  bool suspended_ = false;
};

}  // namespace gridlevs
