// Fuzz target for the line clipper and rasteriser: any two 16-bit ends against any clip rectangle
// inside the 16-bit range must give ends inside the rectangle and pixels inside it only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display/pixel_line.h"

namespace {

struct CheckingSink {
  gridlevs::ClipRect clip;
  void check(int x, int y) const {
    if (x < clip.xMin || x > clip.xMax || y < clip.yMin || y > clip.yMax) std::abort();
  }
  void row(int y, int xFirst, int xLast) {
    if (xFirst > xLast) std::abort();
    check(xFirst, y);
    check(xLast, y);
  }
  void column(int x, int yFirst, int yLast) {
    if (yFirst > yLast) std::abort();
    check(x, yFirst);
    check(x, yLast);
  }
  void pixel(int x, int y) { check(x, y); }
};

std::int16_t take(const std::uint8_t*& data, std::size_t& size) {
  std::int16_t value = 0;
  if (size >= 2) {
    std::memcpy(&value, data, 2);
    data += 2;
    size -= 2;
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gridlevs::LineEnds line;
  line.a = {take(data, size), take(data, size)};
  line.b = {take(data, size), take(data, size)};
  gridlevs::ClipRect clip{0, 0, 639, 479};
  if (size >= 8) {
    const int x1 = take(data, size), y1 = take(data, size);
    const int x2 = take(data, size), y2 = take(data, size);
    clip = {x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
  }
  CheckingSink sink{clip};
  if (gridlevs::clipLine(clip, line)) {
    sink.check(line.a.x, line.a.y);
    sink.check(line.b.x, line.b.y);
    gridlevs::rasteriseLine(line, sink);
  }
  return 0;
}
