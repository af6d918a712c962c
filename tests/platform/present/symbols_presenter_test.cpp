/*
 * Draws small pictures into a raster and follows them on their way to a text terminal: one 8 x 16
 * cell is classified as blank, glyph or Braille, the picture is laid out for a terminal size,
 * composed into a frame of view cells, and the frame is written as escape sequences. The last test
 * runs these steps through the presenter, with callbacks that record its writes and report a size
 * the test can change. Console positions in the drawing helpers count from 0, those in the escape
 * sequences from 1.
 */
#include "platform/present/symbols_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/font.h"
#include "platform/present/symbols_cell.h"
#include "platform/present/symbols_view.h"

namespace gridlevs {
namespace {

// Draws `code` into cell (row, column), 0-based, as putGlyph does: ink where the glyph has bits.
void drawGlyph(Raster& raster, int row, int column, std::uint8_t code, std::uint8_t ink,
               std::uint8_t paper) {
  const Glyph& glyph = kGlyphs8x16[code];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 0x80 is the leftmost pixel. Paper is written as well as ink, so whatever the cell held
      // before is replaced.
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

// A Braille cell has two columns of four dots, each dot standing for 4 x 4 pixels. From the top,
// the bits are 0x01, 0x02, 0x04, 0x40 on the left and 0x08, 0x10, 0x20, 0x80 on the right. The
// line along pixel row 5 therefore sets 0x02 and 0x10, the second dot of both columns.
TEST(SymbolsCell, KnownCells) {
  Raster raster;
  drawGlyph(raster, 4, 49, 'M', 15, 0);   // the prompt's first letter
  drawGlyph(raster, 4, 50, 'A', 0, 15);   // under the overwrite cursor: inverted
  drawGlyph(raster, 4, 51, 0x01, 14, 1);  // a control-code picture in other colours
  fillCell(raster, 0, 0, 3);
  drawGlyph(raster, 0, 1, 0xDB, 15, 0);               // the full block is a uniform cell
  for (int x = 16; x < 24; ++x) raster.at(x, 5) = 1;  // a contour line along row 5 of a cell
  raster.at(3 * 8 + 7, 15) = 2;                       // a single pixel in the last corner
  // x moves one pixel for every two rows: rows 0 to 7 stay in the left half and set 0x01 and 0x02,
  // rows 8 to 15 are in the right half and set 0x20 and 0x80.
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
  // The cell now holds colours 0, 1 and 15. The extra pixel rules out a glyph match, and white
  // still wins as the foreground.
  const SymbolCell spoilt = classifyCell(raster, 1, 0);
  EXPECT_EQ(spoilt.kind, SymbolKind::kBraille);
  EXPECT_EQ(spoilt.foreground, 15);
}

// Writes `text` from the 0-based console cell (row, column) on, as the console does.
void drawText(Raster& raster, int row, int column, std::string_view text) {
  // Nothing wraps here, so the text has to end by column 79.
  for (char c : text) drawGlyph(raster, row, column++, static_cast<std::uint8_t>(c), 15, 0);
}

// A one-pixel frame of colour 2 round the whole picture.
void drawFrame(Raster& raster) {
  for (int x = 0; x < Raster::kWidth; ++x) raster.at(x, 0) = raster.at(x, Raster::kHeight - 1) = 2;
  for (int y = 0; y < Raster::kHeight; ++y) raster.at(0, y) = raster.at(Raster::kWidth - 1, y) = 2;
}

// The characters of a row of the frame, code page 437 bytes for glyphs and '*' for Braille.
std::string rowText(const ViewFrame& frame, int row) {
  std::string text;
  for (int column = 0; column < frame.layout.terminalColumns; ++column) {
    const ViewCell& cell = frame.at(column, row);
    // From kBraille on, a symbol is that base plus the dot bits; below it, it is the character's
    // byte.
    text += cell.symbol >= ViewCell::kBraille ? '*' : static_cast<char>(cell.symbol);
  }
  return text;
}

// Without a cell size, cells count as twice as high as wide, so 24 rows allow 24 * 8 / 3 = 64
// columns, and (80 - 64) / 2 leaves 8 on the left. With 9 x 20 cells the same height of 480 pixels
// needs a width of 640, which is 71 columns. 40 columns and 12 rows are still enough; 39 columns
// or 11 rows are not.
TEST(SymbolsLayout, LargestAreaOfThePictureProportions) {
  const struct {
    int columns, rows;
    PixelSize cell;
    // In order: the terminal's columns and rows, the picture's left and top, its columns and rows,
    // and whether the terminal is too small.
    SymbolsLayout expected;
  } rows[] = {
      {80, 30, {}, {80, 30, 0, 0, 80, 30, false}},
      {80, 29, {}, {80, 29, 1, 0, 77, 29, false}},
      {80, 24, {}, {80, 24, 8, 0, 64, 24, false}},
      {200, 60, {}, {200, 60, 20, 0, 160, 60, false}},
      {100, 40, {}, {100, 40, 0, 1, 99, 37, false}},
      {60, 20, {}, {60, 20, 3, 0, 53, 20, false}},
      {40, 12, {}, {40, 12, 4, 0, 32, 12, false}},
      {80, 24, {10, 20}, {80, 24, 8, 0, 64, 24, false}},
      {80, 24, {9, 20}, {80, 24, 4, 0, 71, 24, false}},  // the terminal's own cells
      {39, 30, {}, {39, 30, 0, 0, 0, 0, true}},
      {80, 11, {}, {80, 11, 0, 0, 0, 0, true}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(layoutSymbols(row.columns, row.rows, row.cell), row.expected)
        << row.columns << " x " << row.rows;
  }
}

// At every size: the frame's four corners inside the view, the prompt and its answer as
// consecutive text where the picture has them, the cursor right after the answer.
TEST(SymbolsComposer, FrameTextAndCursorAtEverySize) {
  Raster raster;
  drawFrame(raster);
  drawText(raster, 4, 49, "(M)ore or (E)nd ? E");
  drawGlyph(raster, 4, 68, ' ', 0, 15);  // the overwrite cursor after the answer
  // The input cursor counts from 1: row 5, column 69 is the cell drawn above at (4, 68).
  const InputCursor cursor{true, 5, 69, CursorShape::kOverwrite};
  const struct {
    int columns, rows;
    // Where the prompt's first character lands. At 80 x 24 that is column 8 + 49 * 64 / 80 = 47,
    // rounded down. At 40 x 12 the same sum gives 23, but the cursor comes 19 columns later and
    // the last column is 39, so the text starts at 20.
    int promptRow, promptColumn;
  } sizes[] = {
      {80, 30, 4, 49},   {80, 29, 3, 48}, {80, 24, 3, 47}, {100, 40, 5, 60},
      {200, 60, 8, 118}, {60, 20, 2, 35}, {40, 12, 1, 20},  // moved left to keep the cursor on
                                                            // screen
  };
  // Composer and frame are kept from one size to the next, so a new layout also has to replace
  // what the previous one left behind.
  SymbolsComposer composer;
  ViewFrame frame;
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
    const SymbolsLayout layout = layoutSymbols(size.columns, size.rows, {});
    composer.compose(raster, cursor, layout, frame);
    const int right = layout.left + layout.columns - 1;
    const int bottom = layout.top + layout.rows - 1;
    for (const auto& [column, row] : {std::pair{layout.left, layout.top},
                                      {right, layout.top},
                                      {layout.left, bottom},
                                      {right, bottom}}) {
      const ViewCell& corner = frame.at(column, row);
      EXPECT_GE(corner.symbol, ViewCell::kBraille) << "corner " << column << "," << row;
      EXPECT_EQ(corner.foreground, 2);
    }
    const std::string line = rowText(frame, size.promptRow);
    // The text keeps one character per terminal column even where the picture is scaled. One
    // search checks both that it is unbroken and where it starts; its closing space is the
    // cursor's cell.
    EXPECT_EQ(line.find("(M)ore or (E)nd ? E "), static_cast<std::size_t>(size.promptColumn))
        << line;
    ASSERT_TRUE(frame.cursor.has_value());
    EXPECT_EQ(*frame.cursor, (CellPosition{size.promptRow, size.promptColumn + 19}));
    EXPECT_EQ(frame.at(size.promptColumn, size.promptRow).foreground, 15);
  }
}

TEST(SymbolsComposer, EveryDotOfAThinLineAndTheWeightiestColour) {
  Raster raster;
  for (int x = 0; x < Raster::kWidth; ++x) raster.at(x, 100) = 1;  // one-pixel contour line
  raster.at(5, 300) = 1;  // one cell of 80 x 24 (10 x 20 pixels): contour, frame, stray text ink
  raster.at(6, 301) = 2;
  raster.at(13, 300) = 1;  // the next cell: contour and frame
  raster.at(14, 305) = 2;
  raster.at(25, 300) = 1;
  raster.at(26, 300) = 15;  // white that is no glyph: not text, but it matters most
  SymbolsComposer composer;
  ViewFrame frame;
  const SymbolsLayout layout = layoutSymbols(80, 24, {});
  composer.compose(raster, {}, layout, frame);
  // 64 columns and 24 rows make a terminal cell 10 x 20 pixels, so pixel row 100 is the very top
  // of terminal row 5. A single row of pixels must still set dots in every column of the picture.
  for (int column = layout.left; column < layout.left + layout.columns; ++column) {
    const ViewCell& cell = frame.at(column, 100 / 20);
    ASSERT_GE(cell.symbol, ViewCell::kBraille) << column;
    EXPECT_EQ(cell.foreground, 1);
  }
  // Pixel rows 300 to 305 fall in terminal row 15, and x from 5 to 26 in the picture's first three
  // columns. Colour 2 wins over 1 and 15 wins over 1, although they have one pixel each. The
  // fourth column has no ink and stays a default cell.
  EXPECT_EQ(frame.at(layout.left, 15).foreground, 2);
  EXPECT_EQ(frame.at(layout.left + 1, 15).foreground, 2);
  EXPECT_EQ(frame.at(layout.left + 2, 15).foreground, 15);
  EXPECT_EQ(frame.at(layout.left + 3, 15), ViewCell{});
}

// At 40 x 12 the picture is 32 columns wide and starts at column 4. Console rows 0 and 1 both
// scale to terminal row 0, so the second moves down to row 1. The long text would start at 4 + 50
// * 32 / 80 = 24 and run past the edge; its 30 characters are moved back to column 10 and end at
// column 39.
TEST(SymbolsComposer, TextRowsThatMeetMoveApartAndLongTextStaysOnScreen) {
  Raster raster;
  drawText(raster, 0, 0, "first");
  drawText(raster, 1, 0, "second");  // rows 1 and 2 of the console share terminal row 0 at 40 x 12
  drawText(raster, 6, 50, "a long answer to the very edge");  // columns 51 to 80
  SymbolsComposer composer;
  ViewFrame frame;
  composer.compose(raster, {}, layoutSymbols(40, 12, {}), frame);
  EXPECT_EQ(rowText(frame, 0).substr(4, 5), "first");
  EXPECT_EQ(rowText(frame, 1).substr(4, 6), "second");
  EXPECT_EQ(rowText(frame, 2), "          a long answer to the very edge");
}

TEST(SymbolsComposer, NoticeWhenTooSmall) {
  Raster raster;
  drawFrame(raster);
  SymbolsComposer composer;
  ViewFrame frame;
  composer.compose(raster, {}, layoutSymbols(30, 8, {}), frame);
  // The notice has 30 characters and just fills the row. The frame drawn into the raster must
  // leave no trace in the rows below.
  EXPECT_EQ(rowText(frame, 0), "Terminal too small for the map");
  for (int row = 1; row < 8; ++row) EXPECT_EQ(rowText(frame, row), std::string(30, ' '));
}

TEST(SymbolsOutput, OnlyChangedCellsWithColoursWhereTheyChange) {
  ViewFrame before;
  before.layout = layoutSymbols(40, 12, {});
  before.cells.assign(40 * 12, ViewCell{});
  ViewFrame now = before;
  now.cells[5] = {'A', 15, 0};
  now.cells[6] = {'B', 15, 0};
  // Index 40 + 39 is row 1, column 39, hence the move to 2;40 in the output. A and B are
  // neighbours of one colour and share a single move and colour code.
  now.cells[40 + 39] = {ViewCell::kBraille + 0x09, 1, 0};
  now.cursor = CellPosition{0, 7};
  const struct {
    SymbolsStyle style;
    std::string expected;
  } rows[] = {
      {{ColourDepth::kTrueColour, OutputCharset::kUtf8},
       "\x1b[?25l\x1b[1;6H\x1b[38;2;255;255;255;48;2;0;0;0mAB\x1b[2;40H\x1b[38;2;0;0;170m\u2809"
       "\x1b[0m\x1b[1;8H\x1b[1 q\x1b[?25h"},
      {{ColourDepth::kAnsi16, OutputCharset::kAscii},
       "\x1b[?25l\x1b[1;6H\x1b[97;40mAB\x1b[2;40H\x1b[34m-\x1b[0m\x1b[1;8H\x1b[1 q\x1b[?25h"},
  };
  for (const auto& row : rows) {
    std::string out;
    appendViewChanges(now, &before, row.style, out);
    EXPECT_EQ(out, row.expected);
  }
  std::string whole;
  appendViewChanges(now, nullptr, rows[1].style, whole);
  // With no earlier frame, unchanged cells are written too. The blanks before A get a background
  // code alone, as a space shows no foreground; white follows once there is ink.
  EXPECT_TRUE(whole.starts_with("\x1b[?25l\x1b[1;1H\x1b[40m     \x1b[97mAB   ")) << whole;
}

TEST(SymbolsOutput, AnsiColoursSwapRedAndBlue) {
  const int expected[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int colour = 0; colour < 16; ++colour) {
    ViewFrame frame;
    frame.layout = layoutSymbols(40, 12, {});
    frame.cells.assign(40 * 12, ViewCell{});
    // The cell needs a dot, since a blank would get no foreground code. Flipping the lowest bit
    // keeps ink and paper different: colour 1 is paper under ink 0, which gives 30;44.
    frame.cells[0] = {ViewCell::kBraille + 1, static_cast<std::uint8_t>(colour ^ 1),
                      static_cast<std::uint8_t>(colour)};
    std::string out;
    appendViewChanges(frame, nullptr, {ColourDepth::kAnsi16, OutputCharset::kUtf8}, out);
    const std::string want = "\x1b[" + std::to_string(expected[colour ^ 1]) + ";" +
                             std::to_string(expected[colour] + 10) + "m";
    EXPECT_NE(out.find(want), std::string::npos) << colour << ": " << out;
  }
}

TEST(SymbolsOutput, AsciiLookalikes) {
  const struct {
    std::uint8_t dots;
    char expected;
  } rows[] = {
      {0x00, ' '},         {0x01, '.'},
      {0x09, '-'},         {0x24, '-'},
      {0x47, '|'},         {0xB8, '|'},
      {0x06 | 0x08, '/'},  // low on the left, high on the right
      {0x01 | 0x30, '\\'}, {0x02 | 0x10 | 0x04 | 0x20 | 0x01, '+'},
      {0xFF, '#'},         {0x7F, '#'},
  };
  for (const auto& row : rows) {
    // A pair of dots side by side gives a dash at whichever height it sits, and a full column
    // gives a bar on either side.
    EXPECT_EQ(asciiLookalike(row.dots), row.expected) << int(row.dots);
  }
}

TEST(SymbolsPresenter, AlternateScreenAndOnlyWhatChanged) {
  std::vector<std::string> writes;
  std::string restore;
  TerminalSize size{80, 24, {}};
  TerminalOutput output;
  output.write = [&](std::string_view bytes) { writes.emplace_back(bytes); };
  output.addRestore = [&](std::string_view bytes) { restore += bytes; };
  output.size = [&] { return size; };
  SymbolsPresenter presenter(output, {ColourDepth::kAnsi16, OutputCharset::kUtf8});
  ASSERT_TRUE(presenter.begin());
  // The way back to the normal screen is registered by begin(), before the first byte is written.
  EXPECT_EQ(restore, "\x1b[?1049l");
  Raster raster;
  presenter.present(raster, {0, 480});
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_TRUE(writes[0].starts_with("\x1b[?1049h\x1b[?25l\x1b[1;1H\x1b[40m")) << writes[0];

  presenter.present(raster, {64, 80});  // nothing changed on the screen
  EXPECT_EQ(writes[1], "\x1b[?25l\x1b[0m");
  drawText(raster, 0, 0, "x");
  presenter.present(raster, {0, 16});
  // At 80 x 24 the picture starts at column 8, so console column 0 is terminal column 9 counted
  // from 1.
  EXPECT_EQ(writes[2], "\x1b[?25l\x1b[1;9H\x1b[97;40mx\x1b[0m");

  presenter.presentAgain(raster);  // after a stop: the alternate screen again, all of it
  EXPECT_TRUE(writes[3].starts_with("\x1b[?1049h\x1b[?25l\x1b[1;1H"));
  size = {100, 40, {}};
  presenter.present(raster, {0, 16});
  EXPECT_TRUE(writes[4].starts_with("\x1b[?25l\x1b[1;1H")) << "a resize repaints everything";
  // 100 x 40 is 4000 cells of at least one byte, so a longer write is consistent with a full
  // repaint.
  EXPECT_GT(writes[4].size(), 4000u);
  presenter.end();
  EXPECT_EQ(writes.back(), "\x1b[0m\x1b[?25h\x1b[?1049l");
}

}  // namespace
}  // namespace gridlevs
