// How a pixel line is clipped to a rectangle and turned into pixels: Cohen-Sutherland clipping
// with integer end moves, then runs or an integer error-term loop that steps the minor axis a
// quarter pixel early.
#pragma once

#include <algorithm>
#include <cstdint>

namespace gridlevs {

// Inclusive pixel bounds.
struct ClipRect {
  int xMin = 0;
  int yMin = 0;
  int xMax = 0;
  int yMax = 0;
};

struct PixelPoint {
  int x = 0;
  int y = 0;

  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct LineEnds {
  PixelPoint a;
  PixelPoint b;
};

// Outcode bits of a point against the rectangle.
inline constexpr int kOutLeft = 1;
inline constexpr int kOutRight = 2;
inline constexpr int kOutTop = 4;
inline constexpr int kOutBottom = 8;

int outcode(const ClipRect& clip, PixelPoint point);

// Moves the ends of `line` onto the rectangle. Returns false when nothing of it is drawn.
// The ends must be 16-bit pixel coordinates.
bool clipLine(const ClipRect& clip, LineEnds& line);

// Sets the pixels of the line between the two ends, both ends included, through `sink`:
// sink.row(y, xFirst, xLast) for a line on one row, sink.column(x, yFirst, yLast) for a line in
// one column (first <= last), sink.pixel(x, y) for every pixel of any other line. Integer
// additions only per pixel.
template <class Sink>
void rasteriseLine(const LineEnds& line, Sink& sink) {
  PixelPoint start = line.a;
  PixelPoint end = line.b;
  if (start.y == end.y) {
    sink.row(start.y, std::min(start.x, end.x), std::max(start.x, end.x));
    return;
  }
  if (start.x == end.x) {
    sink.column(start.x, std::min(start.y, end.y), std::max(start.y, end.y));
    return;
  }
  if (end.x < start.x) std::swap(start, end);
  const int dx = end.x - start.x;
  const int dy = end.y > start.y ? end.y - start.y : start.y - end.y;
  const int rowStep = end.y > start.y ? 1 : -1;
  const bool steep = dy >= dx;
  const int major = steep ? dy : dx;
  const int minor = steep ? dx : dy;
  // The minor coordinate moves as soon as the true line is a quarter pixel past it.
  const int minorOnly = 4 * minor;
  const int both = 4 * (minor - major);
  int error = 4 * minor - major;
  int x = start.x;
  int y = start.y;
  for (int k = 0; k <= major; ++k) {
    sink.pixel(x, y);
    if (error < 0) {
      error += minorOnly;
      if (steep) {
        y += rowStep;
      } else {
        ++x;
      }
    } else {
      error += both;
      ++x;
      y += rowStep;
    }
  }
}

}  // namespace gridlevs
