/*
 * Checks a text screen of 80 by 25 cells through two views of it: the character codes the cells
 * hold and the pixels drawn for them. Rows and columns count from 1, pixels from 0. The helpers
 * turn a cell position into pixel positions, so a test can change cells, scroll, move the cursor
 * or flush, then see whether codes and picture agree.
 */
#include "platform/web/web_text_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "display/font.h"

namespace gridlevs {
namespace {

std::string rowText(const WebTextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= WebTextScreen::kColumns; ++column) {
    text += static_cast<char>(screen.cellCode(row, column));
  }
  // Trailing blanks are dropped. On a blank row find_last_not_of gives npos, and npos + 1 wraps to
  // 0, so the result is an empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The cell's pixels are the glyph in light grey on black.
bool showsGlyph(const WebTextScreen& screen, int row, int column, std::uint8_t code) {
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      // The highest bit is the leftmost pixel: x = 0 tests 0x80 and x = 7 tests 0x01.
      const bool ink = (kGlyphs8x16[code][y] & (0x80 >> x)) != 0;
      // Cells are 8 by 16 pixels, so row 3, column 4 starts at x = 24, y = 32.
      const std::uint8_t pixel = screen.picture().at(8 * (column - 1) + x, 16 * (row - 1) + y);
      if (pixel != (ink ? WebTextScreen::kInk : WebTextScreen::kPaper)) return false;
    }
  }
  return true;
}

int inkPixelsOnRow(const WebTextScreen& screen, int row, int column, int y) {
  int count = 0;
  for (int x = 0; x < kGlyphWidth; ++x) {
    count += screen.picture().at(8 * (column - 1) + x, 16 * (row - 1) + y) == WebTextScreen::kInk;
  }
  return count;
}

TEST(WebTextScreen, CellsAreTheProgramsGlyphsInLightGreyOnBlack) {
  WebTextScreen screen;
  const std::uint8_t text[] = {'A', 0xDB, 'g'};
  screen.putGlyphs(1, 79, text);  // the last one is off the screen
  screen.putGlyph(25, 1, 'z');
  EXPECT_EQ(rowText(screen, 1), std::string(78, ' ') + "A\xDB");
  EXPECT_TRUE(showsGlyph(screen, 1, 79, 'A'));
  EXPECT_TRUE(showsGlyph(screen, 1, 80, 0xDB));
  EXPECT_TRUE(showsGlyph(screen, 25, 1, 'z'));
  // Five cells are asked for but only column 80 is left in the row; column 79 must stay untouched.
  screen.blankCells(1, 80, 5);
  EXPECT_TRUE(showsGlyph(screen, 1, 80, ' '));
  EXPECT_TRUE(showsGlyph(screen, 1, 79, 'A'));
}

TEST(WebTextScreen, ScrollingMovesTheTextAreaAndLeavesTheLastRow) {
  WebTextScreen screen;
  // Row 1 gets b and row 25 gets z, so after the scroll a letter tells which row it came from: row
  // 1 shows row 2's c.
  for (int row = 1; row <= 25; ++row) screen.putGlyph(row, 1, static_cast<std::uint8_t>('a' + row));
  screen.scrollTextArea(1, 24);
  EXPECT_EQ(rowText(screen, 1), "c");
  EXPECT_EQ(rowText(screen, 23), "y");
  EXPECT_EQ(rowText(screen, 24), "");
  EXPECT_EQ(rowText(screen, 25), "z");
  EXPECT_TRUE(showsGlyph(screen, 1, 1, 'c'));
  EXPECT_TRUE(showsGlyph(screen, 24, 1, ' '));
}

TEST(WebTextScreen, CursorIsTheBottomLineOrTheLowerHalfAndLeavesTheCellAsItWas) {
  WebTextScreen screen;
  screen.putGlyph(3, 4, ' ');
  screen.showCursor(3, 4, CursorShape::kOverwrite);
  // The cell holds a blank, so any ink counted here belongs to the cursor.
  for (int y = 0; y < 15; ++y) EXPECT_EQ(inkPixelsOnRow(screen, 3, 4, y), 0) << y;
  EXPECT_EQ(inkPixelsOnRow(screen, 3, 4, 15), 8);
  screen.showCursor(3, 4, CursorShape::kInsert);
  for (int y = 0; y < 8; ++y) EXPECT_EQ(inkPixelsOnRow(screen, 3, 4, y), 0) << y;
  for (int y = 8; y < 16; ++y) EXPECT_EQ(inkPixelsOnRow(screen, 3, 4, y), 8) << y;
  screen.showCursor(3, 5, CursorShape::kOverwrite);  // moving it restores the cell it left
  EXPECT_TRUE(showsGlyph(screen, 3, 4, ' '));
  screen.hideCursor();
  EXPECT_TRUE(showsGlyph(screen, 3, 5, ' '));
}

TEST(WebTextScreen, FlushShowsOnlyAChangedPictureAndRestoreClears) {
  WebTextScreen screen;
  int shown = 0;
  screen.setShow([&](const Raster&) { ++shown; });
  screen.flush();  // the first flush shows the empty screen
  // Nothing has changed since the first flush, so the count must stay at 1.
  screen.flush();
  EXPECT_EQ(shown, 1);
  screen.putGlyph(1, 1, 'x');
  screen.flush();
  EXPECT_EQ(shown, 2);
  screen.restore(TextRestore::kKeepText);
  EXPECT_EQ(rowText(screen, 1), "x");
  screen.restore(TextRestore::kClearAndHome);
  EXPECT_EQ(rowText(screen, 1), "");
  EXPECT_TRUE(showsGlyph(screen, 1, 1, ' '));
}

}  // namespace
}  // namespace gridlevs
