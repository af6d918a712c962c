// The 640 x 480 picture of plot mode, one 4-bit colour number per pixel, and the palette that
// every way of showing it uses.
#pragma once

#include <array>
#include <cstdint>

namespace gridlevs {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 16 colours of plot mode on the 0..255 scale (63 -> 255, 42 -> 170, 21 -> 85).
inline constexpr std::array<Rgb, 16> kPalette{{
    {0, 0, 0},        // 0 black: the background
    {0, 0, 170},      // 1 blue: contour lines
    {0, 170, 0},      // 2 green: frame and tick crosses
    {0, 170, 170},    // 3 cyan
    {170, 0, 0},      // 4 red
    {170, 0, 170},    // 5 magenta
    {170, 85, 0},     // 6 brown
    {170, 170, 170},  // 7 light grey
    {85, 85, 85},     // 8 dark grey
    {85, 85, 255},    // 9 light blue
    {85, 255, 85},    // 10 light green
    {85, 255, 255},   // 11 light cyan
    {255, 85, 85},    // 12 light red
    {255, 85, 255},   // 13 light magenta
    {255, 255, 85},   // 14 yellow
    {255, 255, 255},  // 15 white: console text
}};

// The rows of the picture that changed since some point, as a half-open range of pixel rows.
struct RowSpan {
  int first = 0;
  int last = 0;  // one past the last changed row; first == last means nothing changed

  bool empty() const { return first >= last; }
  void include(int row) {
    if (empty()) {
      first = row;
      last = row + 1;
      return;
    }
    if (row < first) first = row;
    if (row >= last) last = row + 1;
  }
  void includeRows(int top, int bottomExclusive) {
    include(top);
    include(bottomExclusive - 1);
  }
};

struct Raster {
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  // Row-major, pixel (0, 0) at the top left; each entry is a colour 0..15.
  std::array<std::uint8_t, kWidth * kHeight> pixels{};

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kWidth + x]; }
  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * kWidth + x]; }
};

}  // namespace gridlevs
