// Line helpers for checking the line routine: the clipped line through a sink, and the pixels
// of a line from the closed formula for pixel k.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "display/pixel_line.h"

namespace gridlevs::testing {

// The clipped line through `sink` (see rasteriseLine); nothing when it lies outside.
template <class Sink>
void drawClippedLine(const ClipRect& clip, LineEnds line, Sink& sink) {
  if (clipLine(clip, line)) rasteriseLine(line, sink);
}

// The same pixels as rasteriseLine, from the closed formula for pixel k, in the order the loop
// sets them (rows and columns from the smaller coordinate).
inline std::vector<PixelPoint> linePixelsClosedForm(const LineEnds& line) {
  PixelPoint start = line.a;
  PixelPoint end = line.b;
  std::vector<PixelPoint> pixels;
  if (start.y == end.y || start.x == end.x) {
    const int x0 = std::min(start.x, end.x);
    const int y0 = std::min(start.y, end.y);
    const int count = std::max(std::abs(end.x - start.x), std::abs(end.y - start.y));
    const int xStep = start.y == end.y ? 1 : 0;
    for (int k = 0; k <= count; ++k) pixels.push_back({x0 + xStep * k, y0 + (1 - xStep) * k});
    return pixels;
  }
  if (end.x < start.x) std::swap(start, end);
  const std::int64_t dx = end.x - start.x;
  const std::int64_t dy = std::abs(end.y - start.y);
  const int s = end.y > start.y ? 1 : -1;
  if (dy < dx) {
    for (std::int64_t k = 0; k <= dx; ++k) {
      const auto minor = static_cast<int>((4 * k * dy + 3 * dx) / (4 * dx));
      pixels.push_back({start.x + static_cast<int>(k), start.y + s * minor});
    }
    return pixels;
  }
  for (std::int64_t k = 0; k <= dy; ++k) {
    const auto minor = static_cast<int>((4 * k * dx + 3 * dy) / (4 * dy));
    pixels.push_back({start.x + minor, start.y + s * static_cast<int>(k)});
  }
  return pixels;
}

}  // namespace gridlevs::testing
