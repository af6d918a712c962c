#include "platform/present/sixel_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/text.h"
#include "platform/terminal/sequences.h"

namespace gridlevs {

namespace {

constexpr int kBand = 6;
constexpr int kColours = 16;

// One run of `count` equal sixels: repeated as they are when short, as !count<char> when long.
void appendRun(char sixel, int count, std::string& out) {
  if (count > 3) {
    out += '!';
    appendDecimal(out, count);
    out += sixel;
    return;
  }
  out.append(static_cast<std::size_t>(count), sixel);
}

}  // namespace

void appendSixel(const Raster& raster, std::string& out) {
  appendSixel(raster.pixels.data(), Raster::kWidth, Raster::kHeight, out);
}

void appendSixel(const std::uint8_t* pixels, int width, int height, std::string& out) {
  appendSixel(pixels, width, height, 1, out);
}

void appendSixel(const std::uint8_t* pixels, int sourceWidth, int sourceHeight, int factor,
                 std::string& out) {
  factor = std::max(factor, 1);
  const int width = sourceWidth;  // masks are kept per source column
  const int height = sourceHeight * factor;
  out += kSixelStart;
  out += "\"1;1;";
  appendDecimal(out, sourceWidth * factor);
  out += ';';
  appendDecimal(out, height);
  for (int colour = 0; colour < kColours; ++colour) {
    const Rgb& rgb = kPalette[static_cast<std::size_t>(colour)];
    out += '#';
    appendDecimal(out, colour);
    out += ";2;";
    appendDecimal(out, sixelPercent(rgb.red));
    out += ';';
    appendDecimal(out, sixelPercent(rgb.green));
    out += ';';
    appendDecimal(out, sixelPercent(rgb.blue));
  }

  // For each colour of a band, one 6-bit column mask per pixel column.
  std::array<std::vector<std::uint8_t>, kColours> masks;
  for (auto& mask : masks) mask.resize(static_cast<std::size_t>(width));
  for (int top = 0; top < height; top += kBand) {
    const int rows = std::min(kBand, height - top);
    std::uint16_t present = 0;
    for (auto& mask : masks) std::fill(mask.begin(), mask.end(), 0);
    int row = 0;
    while (row < rows) {
      // The rows of the band that repeat one source row take its pixels at once.
      const int sourceRow = (top + row) / factor;
      std::uint8_t bits = 0;
      for (; row < rows && (top + row) / factor == sourceRow; ++row) {
        bits = static_cast<std::uint8_t>(bits | (1u << row));
      }
      const std::uint8_t* line =
          &pixels[static_cast<std::size_t>(sourceRow) * static_cast<std::size_t>(width)];
      for (int x = 0; x < width; ++x) {
        const int colour = line[x] & 0x0F;
        masks[static_cast<std::size_t>(colour)][static_cast<std::size_t>(x)] |= bits;
        present = static_cast<std::uint16_t>(present | (1u << colour));
      }
    }
    bool firstColour = true;
    for (int colour = 0; colour < kColours; ++colour) {
      if ((present & (1u << colour)) == 0) continue;
      if (!firstColour) out += '$';
      firstColour = false;
      out += '#';
      appendDecimal(out, colour);
      const auto& mask = masks[static_cast<std::size_t>(colour)];
      // Empty sixels at the end of the line are left out: the carriage return skips them.
      int end = width;
      while (end > 0 && mask[static_cast<std::size_t>(end - 1)] == 0) --end;
      int x = 0;
      while (x < end) {
        const std::uint8_t value = mask[static_cast<std::size_t>(x)];
        int run = 1;
        while (x + run < end && mask[static_cast<std::size_t>(x + run)] == value) ++run;
        appendRun(static_cast<char>('?' + value), run * factor, out);
        x += run;
      }
    }
    if (top + kBand < height) out += '-';  // no move below the last band
  }
  out += kStringTerminator;
}

}  // namespace gridlevs
