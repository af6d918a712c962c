// The pixel of every point along one row or column of cells as a table of steps, so that a
// point's pixel comes from its cell position t alone, without its world coordinate.
//
// Along column j of cells, a point at u in [0, 1] has x = coordinate(scale, u, offset, origin)
// = store(store(scale * u + offset) + origin) and the column mapX(x) = the integer nearest to
// (x - left) * scaleX, clamped, each step in extended precision (or in double where that is
// proven to agree). scale * u is exact in extended (two 24-bit significands); each later step
// rounds a sum with a constant or a product by a constant, and rounding is monotone, as are
// the clamp and the rounding to an integer. So the pixel is a monotone function of u (rising
// or falling with the signs of scale and scaleX), constant on intervals: it is the pixel at 0
// until the first u where it changes, and so on. The same holds for mapY along a row of cells,
// with (top - y) * scaleY. -0 gives the pixel of 0: the sums differ at most in the sign of a
// zero, and a zero of either sign has pixel 0. Where the coordinates at 0 and 1 are stored
// within the single range, so is every coordinate between them (monotony again): the table
// stands for points whose coordinates raise no error.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/bit_cast.h"

namespace gridlevs::tracing {

struct PixelSteps {
  static constexpr int kSteps = 8;
  // The positions where the pixel changes, rising; infinity past the last.
  std::array<float, kSteps> from;
  std::array<std::int16_t, kSteps + 1> pixel;

  // The pixel at t, 0 <= t <= 1 (or -0).
  int at(float t) const {
    int count = 0;
    for (const float f : from) count += static_cast<int>(t >= f);
    return pixel[static_cast<unsigned>(count)];
  }
};

// The steps of pixelAt (t -> the pixel, or nothing where its coordinate leaves the single
// range) over [0, 1], found by searching the singles from a guess (rough(t), the unrounded
// pixel in double); nothing where there are more than kSteps steps or the search takes long.
template <typename PixelAt, typename Rough>
std::optional<PixelSteps> findPixelSteps(PixelAt&& pixelAt, Rough&& rough) {
  constexpr std::uint32_t kOne = 0x3F80'0000;  // the bits of 1.0f
  const auto value = [&](std::uint32_t bits) { return pixelAt(bitCast<float>(bits)); };
  const std::optional<int> first = value(0);
  const std::optional<int> last = value(kOne);
  if (!first || !last) return std::nullopt;
  const double start = rough(0.0f);
  const double slope = rough(1.0f) - start;
  PixelSteps steps{};
  steps.from.fill(std::numeric_limits<float>::infinity());
  steps.pixel.fill(static_cast<std::int16_t>(*first));
  int budget = 400;       // pixel evaluations in all
  std::uint32_t low = 0;  // the pixel is `current` at low
  int current = *first;
  for (int k = 0; current != *last; ++k) {
    if (k == PixelSteps::kSteps) return std::nullopt;
    // The smallest bits in (low, kOne] where the pixel is not `current`: guessed where the
    // rough pixel crosses the next half, then bracketed by doubling steps and halved.
    const double half = current + (*last > current ? 0.5 : -0.5);
    const double guess = slope != 0 ? (half - start) / slope : 1.0;
    std::uint32_t g = kOne;
    if (guess > 0 && guess < 1) g = bitCast<std::uint32_t>(static_cast<float>(guess));
    g = std::clamp(g, low + 1, kOne);
    std::uint32_t below;  // the pixel is `current` here
    std::uint32_t above;  // and not here
    std::optional<int> at = value(g);
    if (!at) return std::nullopt;
    if (*at == current) {
      below = g;
      for (std::uint32_t stride = 1;; stride *= 2) {
        above = std::min(kOne, below + stride);
        if (--budget < 0 || !(at = value(above))) return std::nullopt;
        if (*at != current) break;
        below = above;
      }
    } else {
      above = g;
      for (std::uint32_t stride = 1;; stride *= 2) {
        below = above - std::min(stride, above - low);
        if (below == low) break;
        if (--budget < 0 || !(at = value(below))) return std::nullopt;
        if (*at == current) break;
        above = below;
      }
    }
    while (above - below > 1) {
      const std::uint32_t middle = below + (above - below) / 2;
      if (--budget < 0 || !(at = value(middle))) return std::nullopt;
      (*at == current ? below : above) = middle;
    }
    if (!(at = value(above))) return std::nullopt;
    steps.from[static_cast<unsigned>(k)] = bitCast<float>(above);
    current = *at;
    for (int rest = k + 1; rest <= PixelSteps::kSteps; ++rest) {
      steps.pixel[static_cast<unsigned>(rest)] = static_cast<std::int16_t>(current);
    }
    low = above;
  }
  return steps;
}

}  // namespace gridlevs::tracing
