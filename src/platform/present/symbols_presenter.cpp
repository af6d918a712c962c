/*
 * Draws the symbols view on a text terminal as escape sequences and characters, sending only what
 * differs from the screen. Each frame is composed from the raster, the noted cursor and a layout
 * for the current terminal size, then compared cell by cell with the last frame written. A pen
 * tracks the terminal's position and colours while one frame is built, so moves and colour changes
 * it already has are left out. The presenter keeps the last frame and a flag telling whether the
 * screen still holds it; when it does not, every cell is written again.
 */
#include "platform/present/symbols_presenter.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "base/text.h"
#include "platform/present/symbols_cell.h"
#include "platform/terminal/sequences.h"

namespace gridlevs {

namespace {

// The ANSI colour number of a palette colour: ANSI counts red as bit 0 and blue as bit 2, the
// palette the other way round.
int ansiColour(int colour) {
  // Bits 1 and 3 stay, bits 0 and 2 change places: 12 (binary 1100) becomes 9 (1001).
  return (colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

// Writes only the parameters; the caller supplies the introducer, the separator between two
// colours and the final m. `colour` indexes the palette, so it must lie within it.
void appendColour(bool foreground, int colour, ColourDepth depth, std::string& out) {
  if (depth == ColourDepth::kAnsi16) {
    const int ansi = ansiColour(colour);
    // Bit 3 picks the bright range and the low three bits count within it: palette colour 12 is
    // ANSI 9, giving 91 as foreground and 101 as background.
    const int base = foreground ? (ansi & 8 ? 90 : 30) : (ansi & 8 ? 100 : 40);
    appendDecimal(out, base + (ansi & 7));
    return;
  }
  const Rgb& rgb = kPalette[static_cast<std::size_t>(colour)];
  out += foreground ? "38;2;" : "48;2;";
  appendDecimal(out, rgb.red);
  out += ';';
  appendDecimal(out, rgb.green);
  out += ';';
  appendDecimal(out, rgb.blue);
}

constexpr std::array<char, 256> lookalikes() {
  std::array<char, 256> table{};
  // Dot bits by position: rows 0..3 from the top, columns 0..1.
  constexpr std::uint8_t bits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  for (int dots = 0; dots < 256; ++dots) {
    int count = 0;
    int top = 4;
    int bottom = -1;
    int leftSum = 0;
    int leftCount = 0;
    int rightSum = 0;
    int rightCount = 0;
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 2; ++column) {
        if ((dots & bits[row][column]) == 0) continue;
        ++count;
        top = row < top ? row : top;
        bottom = row > bottom ? row : bottom;
        (column == 0 ? leftSum : rightSum) += row;
        (column == 0 ? leftCount : rightCount) += 1;
      }
    }
    char shown = ' ';
    if (count == 1) {
      shown = '.';
    } else if (count >= 7) {
      shown = '#';
    } else if (count > 1 && (leftCount == 0 || rightCount == 0)) {
      // Tested before the flat case: two dots one above the other span only two rows and would
      // otherwise come out as a dash.
      shown = '|';
    } else if (count > 1 && bottom - top <= 1) {
      shown = '-';
    } else if (count > 1) {
      // Compare the mean rows of the two columns (times both counts, to stay in integers).
      const int left = leftSum * rightCount;
      const int right = rightSum * leftCount;
      const int margin = leftCount * rightCount;
      // Equals a difference of one row between the means. Rows count downwards, so a larger left
      // mean leans like a slash. Dots 0x81 (left row 0, right row 3) give left 0, right 3, margin
      // 1: a backslash.
      shown = left - right >= margin ? '/' : right - left >= margin ? '\\' : '+';
    }
    table[static_cast<std::size_t>(dots)] = shown;
  }
  return table;
}
constexpr std::array<char, 256> kLookalikes = lookalikes();

// The terminal's cursor as the bytes written so far have left it; row 0: unknown.
struct Pen {
  // No cell or colour is -1, so the first cell written gets its position and colours in full.
  int row = -1;
  int column = -1;
  int foreground = -1;
  int background = -1;
};

void moveTo(Pen& pen, int row, int column, std::string& out) {
  if (pen.row == row && pen.column == column) return;
  out += kCsi;
  appendDecimal(out, row + 1);
  out += ';';
  appendDecimal(out, column + 1);
  out += 'H';
  pen.row = row;
  pen.column = column;
}

void appendCell(const ViewCell& cell, const SymbolsStyle& style, Pen& pen, int lastColumn,
                std::string& out) {
  const bool blank = cell.symbol == ' ';
  // A blank shows no foreground, so the pen keeps the old one and a later cell in that colour
  // needs no new sequence.
  const bool needForeground = !blank && cell.foreground != pen.foreground;
  const bool needBackground = cell.background != pen.background;
  if (needForeground || needBackground) {
    out += kCsi;
    if (needForeground) {
      appendColour(true, cell.foreground, style.colours, out);
      pen.foreground = cell.foreground;
      if (needBackground) out += ';';
    }
    if (needBackground) {
      appendColour(false, cell.background, style.colours, out);
      pen.background = cell.background;
    }
    out += 'm';
  }
  bool narrow = true;  // the cursor is known to stand in the next cell
  if (cell.symbol >= ViewCell::kBraille) {
    const auto dots = static_cast<std::uint8_t>(cell.symbol - ViewCell::kBraille);
    if (style.characters == OutputCharset::kAscii) {
      out += kLookalikes[dots];
    } else {
      appendUtf8(out, brailleCharacter(dots));
    }
  } else {
    const auto code = static_cast<std::uint8_t>(cell.symbol);
    appendGlyph(out, code, style.characters);
    // Some terminals draw a glyph outside ASCII two cells wide: reach the next one by position.
    narrow = (code >= 0x20 && code < 0x7F) || style.characters == OutputCharset::kAscii;
  }
  if (!narrow || pen.column >= lastColumn) {
    // Clearing the row is enough to make the next moveTo write an absolute position; the colours
    // stay valid, as moving does not change them.
    pen.row = -1;  // unknown, or waiting to wrap
  } else {
    ++pen.column;
  }
}

}  // namespace

char asciiLookalike(std::uint8_t dots) {
  return kLookalikes[dots];
}

void appendViewChanges(const ViewFrame& now, const ViewFrame* before, const SymbolsStyle& style,
                       std::string& out) {
  const SymbolsLayout& layout = now.layout;
  // Cells are comparable only between frames of the same terminal size; after a resize the same
  // indexes no longer describe what is on the screen.
  const bool whole = before == nullptr ||
                     before->layout.terminalColumns != layout.terminalColumns ||
                     before->layout.terminalRows != layout.terminalRows;
  Pen pen;
  out += kHideCursor;
  for (int row = 0; row < layout.terminalRows; ++row) {
    for (int column = 0; column < layout.terminalColumns; ++column) {
      const ViewCell& cell = now.at(column, row);
      if (!whole && before->at(column, row) == cell) continue;
      moveTo(pen, row, column, out);
      appendCell(cell, style, pen, layout.terminalColumns - 1, out);
    }
  }
  // The next call starts with a pen that knows no colours, so nothing may carry over from this
  // one.
  out += kResetAttributes;
  if (now.cursor) {
    // Forces the position out even if the pen already stands there. Without an input cursor the
    // terminal's stays hidden.
    pen.row = -1;
    moveTo(pen, now.cursor->row, now.cursor->column, out);
    out += now.cursorShape == CursorShape::kInsert ? kUnderlineCursor : kBlockCursor;
    out += kShowCursor;
  }
}

ColourDepth colourDepthFromEnvironment() {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as empty, so the tests below treat both alike.
    return std::string_view(value != nullptr ? value : "");
  };
  const std::string_view colourTerm = variable("COLORTERM");
  if (colourTerm == "truecolor" || colourTerm == "24bit") return ColourDepth::kTrueColour;
  // kitty always has it; its variables leak into multiplexers started in it, its TERM does not.
  if (variable("TERM") == "xterm-kitty") return ColourDepth::kTrueColour;
  if (!variable("KITTY_WINDOW_ID").empty() && variable("TMUX").empty() && variable("STY").empty()) {
    return ColourDepth::kTrueColour;
  }
  return ColourDepth::kAnsi16;
}

bool SymbolsPresenter::begin() {
  if (!output_.write) return false;
  output_.addRestore(kMainScreen);
  onScreen_ = false;
  return true;
}

void SymbolsPresenter::present(const Raster& raster, RowSpan /*changed*/) {
  show(raster, false);
}

void SymbolsPresenter::presentAgain(const Raster& raster) {
  show(raster, true);
}

void SymbolsPresenter::show(const Raster& raster, bool again) {
  // Asked anew for every frame, which is how a resized terminal is noticed.
  const TerminalSize size = output_.size ? output_.size() : TerminalSize{};
  const int columns = size.columns > 0 ? size.columns : 80;
  const int rows = size.rows > 0 ? size.rows : 30;
  // The terminal's own cell size where it tells one, else 1 : 2.
  PixelSize cell = cell_;
  if (!cell.known() && size.pixels.known()) {
    // Both divisors are positive after the fallbacks above. 800 x 600 pixels with 100 x 30 cells
    // give a cell of 8 x 20.
    cell = {size.pixels.width / columns, size.pixels.height / rows};
  }
  composer_.compose(raster, cursor_, layoutSymbols(columns, rows, cell), frame_);
  bytes_.clear();
  const bool whole = !onScreen_ || again;
  // Entered again after a stop, whose restore went back to the main screen.
  if (whole) bytes_ += kAlternateScreen;
  appendViewChanges(frame_, whole ? nullptr : &shown_, style_, bytes_);
  output_.write(bytes_);
  // The frame just written becomes the reference for the next comparison; the old one is handed
  // back as the buffer to compose into.
  std::swap(frame_, shown_);
  onScreen_ = true;
}

void SymbolsPresenter::end() {
  // A second call, or one before any frame, writes nothing.
  if (!onScreen_) return;
  onScreen_ = false;
  std::string bytes(kResetAttributes);
  bytes += kShowCursor;
  bytes += kMainScreen;
  output_.write(bytes);
}

}  // namespace gridlevs
