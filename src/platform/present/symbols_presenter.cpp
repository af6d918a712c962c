#include "platform/present/symbols_presenter.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "base/text.h"
#include "platform/present/symbols_cell.h"

namespace gridlevs {

namespace {

// The ANSI colour number of a palette colour: ANSI counts red as bit 0 and blue as bit 2, the
// palette the other way round.
int ansiColour(int colour) {
  return (colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

void appendColour(bool foreground, int colour, ColourDepth depth, std::string& out) {
  if (depth == ColourDepth::kAnsi16) {
    const int ansi = ansiColour(colour);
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

// An ASCII stand-in for a Braille pattern, by how much of the cell is inked.
char asciiShade(std::uint8_t dots) {
  const int count = __builtin_popcount(dots);
  if (count <= 2) return '.';
  if (count <= 4) return ':';
  if (count <= 6) return '+';
  return '#';
}

}  // namespace

void appendSymbols(const Raster& raster, int firstRow, int endRow, int rows, int columns,
                   const SymbolsStyle& style, std::string& out) {
  firstRow = std::max(firstRow, 0);
  endRow = std::min({endRow, rows, kSymbolRows});
  columns = std::min(columns, kSymbolColumns);
  if (firstRow >= endRow || columns <= 0) return;
  int foreground = -1;
  int background = -1;
  for (int row = firstRow; row < endRow; ++row) {
    out += "\x1b[";
    appendDecimal(out, row + 1);
    out += ";1H";
    for (int column = 0; column < columns; ++column) {
      const SymbolCell cell = classifyCell(raster, row, column);
      const bool needForeground = cell.kind != SymbolKind::kBlank && cell.foreground != foreground;
      const bool needBackground = cell.background != background;
      if (needForeground || needBackground) {
        out += "\x1b[";
        if (needForeground) {
          appendColour(true, cell.foreground, style.colours, out);
          foreground = cell.foreground;
          if (needBackground) out += ';';
        }
        if (needBackground) {
          appendColour(false, cell.background, style.colours, out);
          background = cell.background;
        }
        out += 'm';
      }
      if (cell.kind == SymbolKind::kGlyph) {
        appendGlyph(out, cell.glyph, style.characters);
      } else if (cell.kind == SymbolKind::kBlank) {
        out += ' ';
      } else if (style.characters == OutputCharset::kAscii) {
        out += asciiShade(cell.dots);
      } else {
        appendUtf8(out, brailleCharacter(cell.dots));
      }
    }
  }
  out += "\x1b[0m";
}

ColourDepth colourDepthFromEnvironment() {
  const auto variable = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string_view(value != nullptr ? value : "");
  };
  const std::string_view colourTerm = variable("COLORTERM");
  if (colourTerm == "truecolor" || colourTerm == "24bit") return ColourDepth::kTrueColour;
  if (!variable("TMUX").empty()) return ColourDepth::kTrueColour;
  const std::string_view term = variable("TERM");
  if (term.ends_with("-direct") || term.find("kitty") != std::string_view::npos ||
      term.find("truecolor") != std::string_view::npos || term.starts_with("xterm") ||
      term.starts_with("foot") || term.starts_with("wezterm") || term.starts_with("alacritty") ||
      term.starts_with("tmux")) {
    return ColourDepth::kTrueColour;
  }
  return ColourDepth::kAnsi16;
}

bool SymbolsPresenter::begin() {
  if (!output_.write) return false;
  rows_ = -1;
  columns_ = -1;
  return true;
}

void SymbolsPresenter::present(const Raster& raster, RowSpan changed) {
  const TerminalSize size = output_.size ? output_.size() : TerminalSize{};
  const int rows = size.rows > 0 ? std::min(size.rows, kSymbolRows) : kSymbolRows;
  const int columns = size.columns > 0 ? std::min(size.columns, kSymbolColumns) : kSymbolColumns;
  frame_ = "\x1b[?25l";  // hidden in every frame, whatever else was written meanwhile
  shown_ = true;
  int first = changed.first / 16;
  int end = (changed.last + 15) / 16;
  if (rows != rows_ || columns != columns_) {  // new, or the terminal was resized: all of it
    frame_ += "\x1b[0m\x1b[2J";
    first = 0;
    end = kSymbolRows;
    rows_ = rows;
    columns_ = columns;
  }
  appendSymbols(raster, first, end, rows, columns, style_, frame_);
  output_.write(frame_);
}

void SymbolsPresenter::end() {
  if (!shown_) return;
  shown_ = false;
  output_.write("\x1b[0m\x1b[?25h");
}

}  // namespace gridlevs
