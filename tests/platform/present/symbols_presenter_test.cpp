#include "platform/present/symbols_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/font.h"
#include "platform/present/symbols_cell.h"

namespace gridlevs {
namespace {

// Draws `code` into cell (row, column), 0-based, as putGlyph does: ink where the glyph has bits.
void drawGlyph(Raster& raster, int row, int column, std::uint8_t code, std::uint8_t ink,
               std::uint8_t paper) {
  const Glyph& glyph = kGlyphs8x16[code];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      raster.at(column * 8 + x, row * 16 + y) =
          (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) ? ink : paper;
    }
  }
}

void fillCell(Raster& raster, int row, int column, std::uint8_t colour) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) raster.at(column * 8 + x, row * 16 + y) = colour;
  }
}

TEST(SymbolsCell, KnownCells) {
  Raster raster;
  drawGlyph(raster, 4, 49, 'M', 15, 0);   // the prompt's first letter
  drawGlyph(raster, 4, 50, 'A', 0, 15);   // under the overwrite cursor: inverted
  drawGlyph(raster, 4, 51, 0x01, 14, 1);  // a control-code picture in other colours
  fillCell(raster, 0, 0, 3);
  drawGlyph(raster, 0, 1, 0xDB, 15, 0);               // the full block is a uniform cell
  for (int x = 16; x < 24; ++x) raster.at(x, 5) = 1;  // a contour line along row 5 of a cell
  raster.at(3 * 8 + 7, 15) = 2;                       // a single pixel in the last corner
  for (int k = 0; k < 16; ++k) raster.at(4 * 8 + k / 2, k) = 1;  // a steep line
  drawGlyph(raster, 1, 0, 'x', 15, 0);
  raster.at(0, 16) = 1;  // one pixel more: no longer exactly a glyph

  const struct {
    int row, column;
    SymbolCell expected;
  } rows[] = {
      {4, 49, {SymbolKind::kGlyph, 15, 0, 'M', 0}},
      {4, 50, {SymbolKind::kGlyph, 0, 15, 'A', 0}},
      {4, 51, {SymbolKind::kGlyph, 14, 1, 0x01, 0}},
      {0, 0, {SymbolKind::kBlank, 3, 3, 0, 0}},
      {0, 1, {SymbolKind::kBlank, 15, 15, 0, 0}},
      {5, 5, {SymbolKind::kBlank, 0, 0, 0, 0}},
      {0, 2, {SymbolKind::kBraille, 1, 0, 0, 0x02 | 0x10}},
      {0, 3, {SymbolKind::kBraille, 2, 0, 0, 0x80}},
      {0, 4, {SymbolKind::kBraille, 1, 0, 0, 0x01 | 0x02 | 0x20 | 0x80}},
  };
  for (const auto& row : rows) {
    const SymbolCell cell = classifyCell(raster, row.row, row.column);
    EXPECT_EQ(cell, row.expected) << "cell " << row.row << "," << row.column << ": kind "
                                  << int(cell.kind) << " fg " << int(cell.foreground) << " bg "
                                  << int(cell.background) << " glyph " << int(cell.glyph)
                                  << " dots " << int(cell.dots);
  }
  const SymbolCell spoilt = classifyCell(raster, 1, 0);
  EXPECT_EQ(spoilt.kind, SymbolKind::kBraille);
  EXPECT_EQ(spoilt.foreground, 15);
}

TEST(Symbols, WritesCellsWithColoursOnlyWhereTheyChange) {
  Raster raster;
  drawGlyph(raster, 0, 0, 'A', 15, 0);
  drawGlyph(raster, 0, 1, 'B', 15, 0);
  drawGlyph(raster, 1, 0, 0x01, 12, 6);
  for (int x = 8; x < 16; ++x) raster.at(x, 16 + 2) = 1;
  const struct {
    ColourDepth depth;
    OutputCharset characters;
    std::string expected;
  } rows[] = {
      {ColourDepth::kTrueColour, OutputCharset::kUtf8,
       "\x1b[1;1H\x1b[38;2;255;255;255;48;2;0;0;0mAB "
       "\x1b[2;1H\x1b[38;2;255;85;85;48;2;170;85;0m\u263A\x1b[38;2;0;0;170;48;2;0;0;0m\u2809 "
       "\x1b[0m"},
      {ColourDepth::kAnsi16, OutputCharset::kUtf8,
       "\x1b[1;1H\x1b[97;40mAB \x1b[2;1H\x1b[91;43m\u263A\x1b[34;40m\u2809 \x1b[0m"},
      {ColourDepth::kAnsi16, OutputCharset::kAscii,
       "\x1b[1;1H\x1b[97;40mAB \x1b[2;1H\x1b[91;43m?\x1b[34;40m. \x1b[0m"},
  };
  for (const auto& row : rows) {
    std::string out;
    appendSymbols(raster, 0, 30, 2, 3, {row.depth, row.characters}, out);
    EXPECT_EQ(out, row.expected);
  }
}

TEST(Symbols, AnsiColoursSwapRedAndBlue) {
  const int expected[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int colour = 0; colour < 16; ++colour) {
    Raster raster;
    fillCell(raster, 0, 0, static_cast<std::uint8_t>(colour));
    raster.at(0, 0) = static_cast<std::uint8_t>(colour ^ 1);  // two colours: a foreground too
    std::string out;
    appendSymbols(raster, 0, 1, 1, 1, {ColourDepth::kAnsi16, OutputCharset::kUtf8}, out);
    const std::string want = "\x1b[" + std::to_string(expected[colour ^ 1]) + ";" +
                             std::to_string(expected[colour] + 10) + "m";
    EXPECT_NE(out.find(want), std::string::npos) << colour << ": " << out;
  }
}

TEST(SymbolsPresenter, ShowsWhatFitsAndRedrawsOnlyChangedRows) {
  std::vector<std::string> writes;
  TerminalSize size{100, 40, {}};
  TerminalOutput output;
  output.write = [&](std::string_view bytes) { writes.emplace_back(bytes); };
  output.addRestore = [](std::string_view) {};
  output.size = [&] { return size; };
  SymbolsPresenter presenter(output, {ColourDepth::kTrueColour, OutputCharset::kUtf8});
  ASSERT_TRUE(presenter.begin());
  const Raster raster;
  presenter.present(raster, {0, 480});
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_TRUE(writes[0].starts_with("\x1b[?25l\x1b[0m\x1b[2J\x1b[1;1H"));
  EXPECT_NE(writes[0].find("\x1b[30;1H"), std::string::npos);
  EXPECT_EQ(writes[0].find("\x1b[31;1H"), std::string::npos);

  presenter.present(raster, {64, 80});  // the prompt's row only
  EXPECT_EQ(writes[1], "\x1b[?25l\x1b[5;1H\x1b[48;2;0;0;0m" + std::string(80, ' ') + "\x1b[0m");

  size = {20, 3, {}};  // smaller than 80 x 30: the top left, cleared first
  presenter.present(raster, {64, 80});
  EXPECT_EQ(writes[2], "\x1b[?25l\x1b[0m\x1b[2J\x1b[1;1H\x1b[48;2;0;0;0m" + std::string(20, ' ') +
                           "\x1b[2;1H" + std::string(20, ' ') + "\x1b[3;1H" + std::string(20, ' ') +
                           "\x1b[0m");
  presenter.end();
  EXPECT_EQ(writes.back(), "\x1b[0m\x1b[?25h");
}

}  // namespace
}  // namespace gridlevs
