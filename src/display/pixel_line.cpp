// Cohen-Sutherland clipping with exact integer end moves.
#include "display/pixel_line.h"

#include <cstdint>
#include <cstdlib>

namespace gridlevs {
namespace {

// numerator / denominator rounded to the nearest integer, halves away from zero; exact.
std::int64_t roundedQuotient(std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t magnitude =
      (2 * std::llabs(numerator) + std::llabs(denominator)) / (2 * std::llabs(denominator));
  return (numerator < 0) == (denominator < 0) ? magnitude : -magnitude;
}

// Moves `end` along the line towards `other` onto the edge x = edge.
void moveToColumn(PixelPoint& end, PixelPoint other, int edge) {
  const std::int64_t shift =
      roundedQuotient(static_cast<std::int64_t>(other.y - end.y) * (edge - end.x), other.x - end.x);
  end.y += static_cast<int>(shift);
  end.x = edge;
}

// Moves `end` along the line towards `other` onto the edge y = edge.
void moveToRow(PixelPoint& end, PixelPoint other, int edge) {
  const std::int64_t shift =
      roundedQuotient(static_cast<std::int64_t>(other.x - end.x) * (edge - end.y), other.y - end.y);
  end.x += static_cast<int>(shift);
  end.y = edge;
}

// Moves `end` onto the first edge its outcode names: left, right, top, bottom.
void moveOntoEdge(const ClipRect& clip, int code, PixelPoint& end, PixelPoint other) {
  if (code & kOutLeft) return moveToColumn(end, other, clip.xMin);
  if (code & kOutRight) return moveToColumn(end, other, clip.xMax);
  if (code & kOutTop) return moveToRow(end, other, clip.yMin);
  moveToRow(end, other, clip.yMax);
}

}  // namespace

int outcode(const ClipRect& clip, PixelPoint point) {
  int code = 0;
  if (point.x < clip.xMin) code |= kOutLeft;
  if (point.x > clip.xMax) code |= kOutRight;
  if (point.y < clip.yMin) code |= kOutTop;
  if (point.y > clip.yMax) code |= kOutBottom;
  return code;
}

bool clipLine(const ClipRect& clip, LineEnds& line) {
  int codeA = outcode(clip, line.a);
  int codeB = outcode(clip, line.b);
  // Each move puts one coordinate of an end on an edge and only moves the end towards the
  // other one, so an end needs at most two moves.
  while (codeA != 0 || codeB != 0) {
    if ((codeA & codeB) != 0) return false;
    if (codeA != 0) {
      moveOntoEdge(clip, codeA, line.a, line.b);
      codeA = outcode(clip, line.a);
    } else {
      moveOntoEdge(clip, codeB, line.b, line.a);
      codeB = outcode(clip, line.b);
    }
  }
  return true;
}

}  // namespace gridlevs
