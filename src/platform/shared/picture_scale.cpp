/*
 * Resizes the picture by comparing colours through their weights. Two tables, each the inverse of
 * the other, turn a colour into its weight and the winning weight back into a colour, so merging a
 * block is a plain maximum. fitPicture chooses a size and scalePicture fills one, with a short
 * path for exact doubling.
 */
#include "platform/shared/picture_scale.h"

#include <algorithm>
#include <array>

namespace gridlevs {

namespace {

// Colour by weight and weight by colour.
constexpr std::array<std::uint8_t, 16> kByWeight{0,  3,  4,  5,  6,  7, 8, 9,
                                                 10, 11, 12, 13, 14, 1, 2, 15};
// Inverts kByWeight at compile time; this needs each colour 0 to 15 to stand in it exactly once.
// Colour 1 is at index 13 there, so its weight is 13.
constexpr std::array<std::uint8_t, 16> weights() {
  std::array<std::uint8_t, 16> table{};
  for (std::size_t w = 0; w < kByWeight.size(); ++w)
    table[kByWeight[w]] = static_cast<std::uint8_t>(w);
  return table;
}
constexpr std::array<std::uint8_t, 16> kWeight = weights();

// The first source index of each target index, and one past the last (at least one more).
std::vector<int> blockStarts(int source, int target) {
  // The extra entry closes the last block. From 640 to 256 the starts run 0, 2, 5, 7, 10, so
  // blocks are 2 or 3 pixels wide and leave no gaps.
  std::vector<int> starts(static_cast<std::size_t>(target) + 1);
  for (int i = 0; i <= target; ++i) {
    starts[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<long>(i) * source / target);
  }
  return starts;
}

}  // namespace

int colourWeight(std::uint8_t colour) {
  return kWeight[colour & 0x0F];
}

void scalePicture(const Raster& raster, int width, int height, ScaledPicture& out) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  if (width == 2 * Raster::kWidth && height == 2 * Raster::kHeight) {
    // Doubled: each pixel twice in its row, each row twice.
    for (int y = 0; y < Raster::kHeight; ++y) {
      const std::uint8_t* source = &raster.pixels[static_cast<std::size_t>(y) * Raster::kWidth];
      std::uint8_t* target = &out.pixels[static_cast<std::size_t>(2 * y) * 2 * Raster::kWidth];
      for (int x = 0; x < Raster::kWidth; ++x) target[2 * x] = target[2 * x + 1] = source[x];
      std::copy(target, target + 2 * Raster::kWidth, target + 2 * Raster::kWidth);
    }
    return;
  }
  const std::vector<int> columns = blockStarts(Raster::kWidth, width);
  const std::vector<int> rows = blockStarts(Raster::kHeight, height);
  std::vector<std::uint8_t> best(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    const int top = rows[static_cast<std::size_t>(y)];
    // When enlarging, two starts can be equal: 480 rows to 720 give 0, 0, 1, and without this the
    // first block would be empty and stay background.
    const int bottom = std::max(rows[static_cast<std::size_t>(y) + 1], top + 1);
    // `best` holds weights, not colours, and starts again at 0, the background's weight, for each
    // target row.
    std::fill(best.begin(), best.end(), 0);
    for (int sy = top; sy < bottom; ++sy) {
      const std::uint8_t* source = &raster.pixels[static_cast<std::size_t>(sy) * Raster::kWidth];
      for (int x = 0; x < width; ++x) {
        const int left = columns[static_cast<std::size_t>(x)];
        const int right = std::max(columns[static_cast<std::size_t>(x) + 1], left + 1);
        std::uint8_t weight = best[static_cast<std::size_t>(x)];
        for (int sx = left; sx < right; ++sx) weight = std::max(weight, kWeight[source[sx] & 0x0F]);
        best[static_cast<std::size_t>(x)] = weight;
      }
    }
    std::uint8_t* target =
        &out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
    for (int x = 0; x < width; ++x) target[x] = kByWeight[best[static_cast<std::size_t>(x)]];
  }
}

PictureFit fitPicture(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // Both sides must hold the doubled picture: an area of 1280 x 900 falls through to 1x.
  if (width >= 2 * Raster::kWidth && height >= 2 * Raster::kHeight) {
    return {2 * Raster::kWidth, 2 * Raster::kHeight, 2};
  }
  if (width >= Raster::kWidth && height >= Raster::kHeight) {
    return {Raster::kWidth, Raster::kHeight, 1};
  }
  // 4 : 3; the side that limits sets the other, rounded down.
  if (width * 3 <= height * 4) return {width, std::max(width * 3 / 4, 1), 0};
  // Here the height limits: 1000 x 600 gives 3000 > 2400 above, hence 800 x 600.
  return {std::max(height * 4 / 3, 1), height, 0};
}

}  // namespace gridlevs
