// Where the tracer's points go: calls on a surface one by one, or a private mask drawn as the
// surface would draw on its device and merged onto it at the end.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "contour/cell_places.h"
#include "contour/contour_tracer.h"
#include "contour/tracer_formulas.h"
#include "display/pixel_mask.h"
#include "display/plot_surface.h"

namespace gridlevs::tracing {

// Each pass's points as calls on the surface: a set point first, then a line from the pen to
// each further point. Surface is PenSurface, or PlotSurface itself so that its calls need no
// dispatch.
template <typename Surface>
struct SurfacePen {
  Surface& surface;
  PassResults found{};  // the quotients of the crossing being traced
  void draw(bool first, float x, float y, int, int) {
    if (first) {
      surface.setPoint(x, y, contourColour);
    } else {
      surface.lineTo(x, y, contourColour);
    }
  }
};

// The pixels a crossing's points went to, in order, and which of them start a pass; and which
// scan lines gave those points and which of the others have t below 0 (repeated_cells.h needs
// every scan line on the same side at two levels, not only the same pixels).
struct Trail {
  std::array<PenPixel, 2 * kScan.size()> pixels;
  std::uint32_t starts = 0;
  std::uint32_t size = 0;
  std::uint32_t lines = 0;  // pass A's points, B's points, A's below, B's below: 5 bits each

  void pass(int which, unsigned points, unsigned below) {
    lines |= (points << (5 * which)) | (below << (10 + 5 * which));
  }

  void add(bool first, PenPixel pixel) {
    starts |= static_cast<std::uint32_t>(first) << size;
    pixels[size++] = pixel;
  }
  friend bool operator==(const Trail& a, const Trail& b) {
    if (a.size != b.size || a.starts != b.starts || a.lines != b.lines) return false;
    for (std::uint32_t k = 0; k < a.size; ++k) {
      if (!(a.pixels[k] == b.pixels[k])) return false;
    }
    return true;
  }
};

inline PenPixel pixelOfPoint(const PlotSurface& surface, float x, float y, int xPixel, int yPixel) {
  return {xPixel != kNoPixel ? static_cast<std::int16_t>(xPixel) : surface.mapX(x),
          yPixel != kNoPixel ? static_cast<std::int16_t>(yPixel) : surface.mapY(y)};
}

// Works out a crossing's trail without drawing it.
struct TrailPen {
  const PlotSurface& surface;
  Trail trail;
  PassResults found{};
  void draw(bool first, float x, float y, int xPixel, int yPixel) {
    trail.add(first, pixelOfPoint(surface, x, y, xPixel, yPixel));
  }
  [[gnu::always_inline]] void drawPixel(bool first, PenPixel to) { trail.add(first, to); }
};

// The same points drawn into a private mask as the surface would draw them on its device; the
// pixel of a scan coordinate comes from the table where it is there. Each thread's pen is
// written at every point: pens of different threads never share a cache line.
struct alignas(128) MaskPen {
  const PlotSurface& surface;
  PixelMask mask;
  PenPixel pen;
  bool drew = false;
  std::uint64_t points = 0;  // drawn so far
  Trail trail;               // of the crossing being traced
  // Its scan lines' quotients, where its numerators are exact (repeated_cells.h).
  PassResults found{};

  explicit MaskPen(const PlotSurface& s) : surface(s), mask(s.deviceExtent()) {}

  void draw(bool first, float x, float y, int xPixel, int yPixel) {
    drawPixel(first, pixelOfPoint(surface, x, y, xPixel, yPixel));
  }
  // The same for a point whose pixel is known.
  [[gnu::always_inline]] void drawPixel(bool first, PenPixel to) {
    trail.add(first, to);
    if (first) {
      mask.plotPixel(to.x, to.y);
    } else {
      mask.drawPixelLine(pen.x, pen.y, to.x, to.y);
    }
    pen = to;
    drew = true;
    ++points;
  }
};

// Where the tracing of a block of cells left the pen at the last level that drew.
struct BlockEnd {
  bool drew = false;
  float level = 0;
  PenPixel pen;
};

// Where the crossings one after another leave the pen: where the last one that drew left it,
// the one of the highest level that drew, of the last block among those that drew at that
// level (the blocks' cells ascend, as the crossings of a level do). Nothing where none drew.
inline std::optional<PenPixel> lastPen(const std::vector<BlockEnd>& ends) {
  std::optional<PenPixel> last;
  float lastLevel = 0;
  for (const BlockEnd& end : ends) {
    if (end.drew && (!last || end.level >= lastLevel)) {
      last = end.pen;
      lastLevel = end.level;
    }
  }
  return last;
}

// The pens' masks united into the first pen's; none where there is no pen.
inline PixelMask* uniteMasks(std::vector<std::optional<MaskPen>>& pens) {
  PixelMask* all = nullptr;
  for (std::optional<MaskPen>& pen : pens) {
    if (!pen) continue;
    if (all == nullptr) {
      all = &pen->mask;
    } else {
      all->include(pen->mask);
    }
  }
  return all;
}

// Merges what a mask pen drew onto the surface's device, also when an error leaves the
// tracing early.
class MergeAtExit {
 public:
  MergeAtExit(PlotSurface& surface, const MaskPen& pen) : surface_(surface), pen_(pen) {}
  MergeAtExit(const MergeAtExit&) = delete;
  MergeAtExit& operator=(const MergeAtExit&) = delete;
  ~MergeAtExit() {
    if (pen_.drew) surface_.mergeMask(pen_.mask, contourColour, pen_.pen);
  }

 private:
  PlotSurface& surface_;
  const MaskPen& pen_;
};

}  // namespace gridlevs::tracing
