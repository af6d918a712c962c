#include "platform/present/symbols_cell.h"

#include <algorithm>
#include <array>
#include <utility>

#include "display/font.h"

namespace gridlevs {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// Every bitmap of the font with the code that shows it; where codes share a bitmap, printable
// ASCII wins, then the upper half, then the control-code pictures.
class GlyphIndex {
 public:
  GlyphIndex() {
    std::size_t n = 0;
    for (int code = 0; code < 256; ++code) {
      entries_[n++] = {kGlyphs8x16[static_cast<std::size_t>(code)],
                       static_cast<std::uint8_t>(code)};
    }
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      if (a.first != b.first) return a.first < b.first;
      return rank(a.second) < rank(b.second);
    });
  }

  // The code whose glyph is exactly `bitmap`, or -1.
  int find(const Glyph& bitmap) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), bitmap,
                                     [](const Entry& e, const Glyph& g) { return e.first < g; });
    if (it == entries_.end() || it->first != bitmap) return -1;
    return it->second;
  }

 private:
  using Entry = std::pair<Glyph, std::uint8_t>;
  static int rank(std::uint8_t code) {
    if (code >= 0x20 && code < 0x7F) return 0;
    if (code >= 0x80) return 1;
    return 2;
  }
  std::array<Entry, 256> entries_{};
};

const GlyphIndex& glyphIndex() {
  static const GlyphIndex index;
  return index;
}

// The bitmap of the pixels of `colour` in the cell, laid out as a glyph.
Glyph maskOf(const Raster& raster, int left, int top, std::uint8_t colour) {
  Glyph mask{};
  for (int y = 0; y < kCellHeight; ++y) {
    std::uint8_t bits = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      if (raster.at(left + x, top + y) == colour)
        bits = static_cast<std::uint8_t>(bits | (0x80u >> x));
    }
    mask[static_cast<std::size_t>(y)] = bits;
  }
  return mask;
}

// Braille dot (bit) for the 4 x 4 block in block column bx (0..1) and block row by (0..3).
constexpr std::array<std::array<std::uint8_t, 4>, 2> kDotBits{
    {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};

}  // namespace

int glyphCode(const Glyph& bitmap) {
  return glyphIndex().find(bitmap);
}

int textInCell(const Raster& raster, int row, int column) {
  const int left = column * kCellWidth;
  const int top = row * kCellHeight;
  Glyph mask{};
  bool inked = false;
  for (int y = 0; y < kCellHeight; ++y) {
    const std::uint8_t* pixels = &raster.pixels[static_cast<std::size_t>(top + y) * Raster::kWidth +
                                                static_cast<std::size_t>(left)];
    std::uint8_t bits = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      if (pixels[x] == 15) {
        bits = static_cast<std::uint8_t>(bits | (0x80u >> x));
      } else if (pixels[x] != 0) {
        return kNotText;
      }
    }
    mask[static_cast<std::size_t>(y)] = bits;
    inked = inked || bits != 0;
  }
  if (!inked) return kEmptyCell;
  const int code = glyphIndex().find(mask);
  return code >= 0 ? code : kNotText;
}

SymbolCell classifyCell(const Raster& raster, int row, int column) {
  const int left = column * kCellWidth;
  const int top = row * kCellHeight;
  std::array<int, 16> counts{};
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) ++counts[raster.at(left + x, top + y) & 0x0F];
  }
  // Background: the most frequent colour, colour 0 on a tie; foreground: the next one.
  int background = 0;
  for (int c = 1; c < 16; ++c) {
    if (counts[static_cast<std::size_t>(c)] > counts[static_cast<std::size_t>(background)])
      background = c;
  }
  int foreground = -1;
  int colours = 0;
  for (int c = 0; c < 16; ++c) {
    if (counts[static_cast<std::size_t>(c)] == 0) continue;
    ++colours;
    if (c == background) continue;
    if (foreground < 0 ||
        counts[static_cast<std::size_t>(c)] > counts[static_cast<std::size_t>(foreground)]) {
      foreground = c;
    }
  }
  SymbolCell cell;
  cell.background = static_cast<std::uint8_t>(background);
  if (colours == 1) {
    cell.foreground = cell.background;
    return cell;
  }
  cell.foreground = static_cast<std::uint8_t>(foreground);
  if (colours == 2) {
    // Text is drawn on colour 0, so that pairing is tried first whatever the counts say.
    std::uint8_t ink = cell.foreground;
    std::uint8_t paper = cell.background;
    if (ink == 0) std::swap(ink, paper);
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int code = glyphIndex().find(maskOf(raster, left, top, ink));
      if (code >= 0) {
        cell.kind = SymbolKind::kGlyph;
        cell.foreground = ink;
        cell.background = paper;
        cell.glyph = static_cast<std::uint8_t>(code);
        return cell;
      }
      std::swap(ink, paper);
    }
  }
  cell.kind = SymbolKind::kBraille;
  for (int by = 0; by < 4; ++by) {
    for (int bx = 0; bx < 2; ++bx) {
      bool inked = false;
      for (int y = 0; y < 4 && !inked; ++y) {
        for (int x = 0; x < 4; ++x) {
          if (raster.at(left + bx * 4 + x, top + by * 4 + y) != cell.background) {
            inked = true;
            break;
          }
        }
      }
      if (inked)
        cell.dots = static_cast<std::uint8_t>(
            cell.dots | kDotBits[static_cast<std::size_t>(bx)][static_cast<std::size_t>(by)]);
    }
  }
  return cell;
}

}  // namespace gridlevs
