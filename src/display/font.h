// The 8 x 16 glyphs of plot mode for the 256 code page 437 bytes.
#pragma once

#include <array>
#include <cstdint>

namespace gridlevs {

// One glyph: 16 pixel rows from the top, bit 7 of each byte the leftmost of its 8 pixels.
using Glyph = std::array<std::uint8_t, 16>;

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

extern const std::array<Glyph, 256> kGlyphs8x16;

}  // namespace gridlevs
