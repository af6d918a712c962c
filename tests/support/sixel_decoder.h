// A small sixel reader for tests: enough of the format to turn an image written by the sixel
// encoder back into colour-register numbers and the register colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gridlevs::testing {

// Reads a sixel stream into a grid of register numbers plus a colour table, so a test can check
// pixels without a terminal. The decoder first checks the introducer and terminator, then walks
// the body byte by byte with a current column, band and register that the control bytes change and
// the data bytes draw with. The raster attributes must come before any drawn pixel, because they
// set the size and allocate the grid. The first problem stops decoding and leaves a message beside
// whatever was read so far, so check the error before using the pixels.
struct SixelImage {
  int width = 0;  // from the raster attributes "Pan;Pad;Ph;Pv
  int height = 0;
  std::vector<int> registers;                     // width * height, -1 where nothing was drawn
  std::array<std::array<int, 3>, 256> colours{};  // #n;2;r;g;b in percent
  std::string error;                              // empty when the stream made sense

  int at(int x, int y) const { return registers[static_cast<std::size_t>(y) * width + x]; }
};

inline SixelImage decodeSixel(std::string_view stream) {
  SixelImage image;
  const auto fail = [&](std::string message) {
    image.error = std::move(message);
    return image;
  };
  if (!stream.starts_with("\x1bP")) return fail("no DCS introducer");
  std::size_t i = stream.find('q');
  if (i == std::string_view::npos) return fail("no q");
  if (!stream.ends_with("\x1b\\")) return fail("no string terminator");
  const std::string_view body = stream.substr(i + 1, stream.size() - i - 3);

  std::size_t at = 0;
  // Gives 0 and consumes nothing when no digit follows, so an omitted parameter reads as zero.
  const auto number = [&]() {
    int value = 0;
    while (at < body.size() && body[at] >= '0' && body[at] <= '9')
      value = value * 10 + (body[at++] - '0');
    return value;
  };
  const auto numbers = [&]() {
    std::vector<int> values{number()};
    while (at < body.size() && body[at] == ';') {
      ++at;
      values.push_back(number());
    }
    return values;
  };
  int x = 0;
  int band = 0;
  int colour = 0;
  while (at < body.size()) {
    const char c = body[at++];
    if (c == '"') {
      const std::vector<int> v = numbers();
      if (v.size() != 4) return fail("raster attributes need four numbers");
      image.width = v[2];
      image.height = v[3];
      image.registers.assign(static_cast<std::size_t>(image.width) * image.height, -1);
    } else if (c == '#') {
      const std::vector<int> v = numbers();
      if (v[0] < 0 || v[0] > 255) return fail("register out of range");
      colour = v[0];
      // Five numbers define a register and select it as well; a single number only selects it.
      if (v.size() == 5) {
        if (v[1] != 2) return fail("only RGB colours expected");
        image.colours[static_cast<std::size_t>(colour)] = {v[2], v[3], v[4]};
      } else if (v.size() != 1) {
        return fail("odd colour introducer");
      }
    } else if (c == '$') {
      // Back to the left edge of the same band, so that another colour can be laid over it.
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      int count = 1;
      char sixel = c;
      if (c == '!') {
        count = number();
        if (at >= body.size()) return fail("repeat without a sixel");
        sixel = body[at++];
        if (sixel < '?' || sixel > '~') return fail("repeat of a non-sixel");
      }
      // The low bit is the top row of the band: A gives 2, so only row 1 is set, which in band 1
      // is y = 7.
      const int bits = sixel - '?';
      for (int k = 0; k < count; ++k, ++x) {
        for (int row = 0; row < 6; ++row) {
          // Clear bits keep what an earlier colour drew and skip the bounds check, so the last
          // band may reach below the image while those rows are blank.
          if ((bits & (1 << row)) == 0) continue;
          const int y = band * 6 + row;
          if (x >= image.width || y >= image.height) return fail("pixel outside the image");
          image.registers[static_cast<std::size_t>(y) * image.width + x] = colour;
        }
      }
    } else {
      return fail(std::string("unexpected byte ") + c);
    }
  }
  return image;
}

}  // namespace gridlevs::testing
