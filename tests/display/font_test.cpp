// The glyph table: every code has a shape, the blanks are blank, the block glyphs the cursor
// relies on are what they say.
#include "display/font.h"

#include <gtest/gtest.h>

#include <set>

namespace gridlevs {
namespace {

bool blank(const Glyph& glyph) {
  for (std::uint8_t bits : glyph) {
    if (bits != 0) return false;
  }
  return true;
}

TEST(Font, OnlyTheBlankCodesAreBlank) {
  for (int code = 0; code < 256; ++code) {
    const bool expectBlank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(blank(kGlyphs8x16[code]), expectBlank) << "code " << code;
  }
}

TEST(Font, BlockGlyphs) {
  const Glyph& lowerHalf = kGlyphs8x16[220];
  const Glyph& full = kGlyphs8x16[219];
  for (int y = 0; y < kGlyphHeight; ++y) {
    EXPECT_EQ(lowerHalf[y], y >= 8 ? 0xFF : 0x00) << y;
    EXPECT_EQ(full[y], 0xFF) << y;
  }
}

TEST(Font, PrintableCodesHaveDistinctShapes) {
  std::set<Glyph> shapes;
  for (int code = 0x21; code < 0x7F; ++code) {
    EXPECT_TRUE(shapes.insert(kGlyphs8x16[code]).second) << "code " << code;
  }
}

}  // namespace
}  // namespace gridlevs
