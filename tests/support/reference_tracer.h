// The tracer as it was first written, for checking it: a plain loop over every cell of every
// level, every formula evaluated in extended precision and rounded where it is stored.
#pragma once

#include <array>

#include "base/arithmetic.h"
#include "base/source_location.h"
#include "contour/contour_tracer.h"
#include "display/plot_surface.h"
#include "grid/grid.h"

namespace gridlevs::testing {

// Draws contour lines by solving for the level inside each grid cell, giving a slow but direct
// result to compare a faster tracer with. The trace walks levels, then rows, then columns, and
// hands each cell that the level crosses to the cell routine, which scans it twice and sends
// points to the surface. Intermediate values are extended, and this function rounds them to single
// at each store, so where it is called is part of the result. The order of calls on the surface
// matters as well.
inline float stored(Extended value, SourceLocation where = SourceLocation::current()) {
  return toSingle(value, where);
}

struct ReferencePlace {
  float scale, rowOffset, columnOffset, originX, originY;
};

inline void referencePoint(float u, float v, const ReferencePlace& place, int& count,
                           PenSurface& surface) {
  // The offset within the picture is rounded to single before the origin is added, then the sum is
  // rounded again; merging the two steps could change the last bit.
  const float x = stored(stored(static_cast<Extended>(place.scale) * u + place.columnOffset) +
                         static_cast<Extended>(place.originX));
  const float y = stored(stored(static_cast<Extended>(place.scale) * v + place.rowOffset) +
                         static_cast<Extended>(place.originY));
  // The first point of a scan moves the pen and later ones draw to it, so the count must start at
  // zero for each scan.
  if (count++ == 0) {
    surface.setPoint(x, y, contourColour);
  } else {
    surface.lineTo(x, y, contourColour);
  }
}

inline void referenceCell(float z00, float z01, float z10, float z11, float level,
                          const ReferencePlace& place, PenSurface& surface) {
  constexpr std::array<float, 5> kScan{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  const float b = z00;
  const float dx = stored(static_cast<Extended>(z01) - b);
  const float dy = stored(static_cast<Extended>(z10) - b);
  // The surface in the cell is b + dx*u + dy*v + dxy*u*v, with u and v from 0 to 1. Corners z00 =
  // 0, z01 = 4, z10 = 0, z11 = 4 give dx = 4, dy = 0, dxy = 0; level 1 then gives u = 0.25 at all
  // five v.
  const float dxy = stored(static_cast<Extended>(z11) - b - dx - dy);
  const Extended rise = static_cast<Extended>(level) - b;
  int count = 0;
  for (const float v : kScan) {
    const float d = stored(static_cast<Extended>(dxy) * v + dx);
    // With v fixed the surface is flat along u here, so there is no single crossing and the
    // division would be by zero.
    if (d == 0) continue;
    const float u = stored((rise - static_cast<Extended>(dy) * v) / d);
    if (u < 0 || u > 1) continue;
    referencePoint(u, v, place, count, surface);
  }
  count = 0;
  for (const float u : kScan) {
    const float d = stored(static_cast<Extended>(dxy) * u + dy);
    if (d == 0) continue;
    const float v = stored((rise - static_cast<Extended>(dx) * u) / d);
    if (v < 0 || v > 1) continue;
    referencePoint(u, v, place, count, surface);
  }
}

inline void referenceTrace(const Grid& grid, const ContourTracer& tracer, const PlotLayout& layout,
                           PenSurface& surface) {
  const GridHeader& header = grid.header();
  forEachLevel(header.levelLow, header.levelHigh, [&](float level) {
    // Each cell reads the corners at i + 1 and j + 1, so the grid needs one more row and column
    // than there are cells.
    for (int i = 0; i < tracer.cellRows(); ++i) {
      ReferencePlace place{layout.scale, stored(static_cast<Extended>(layout.scale) * i), 0,
                           layout.originX, layout.originY};
      for (int j = 0; j < tracer.cellColumns(); ++j) {
        place.columnOffset = stored(static_cast<Extended>(layout.scale) * j);
        const float z00 = grid.value(i, j);
        const float z01 = grid.value(i, j + 1);
        const float z10 = grid.value(i + 1, j);
        const float z11 = grid.value(i + 1, j + 1);
        // A corner equal to the level counts as not below: corners 1, 1, 1, 2 are skipped at level
        // 1 but traced at level 2.
        const int below = (z00 < level) + (z01 < level) + (z10 < level) + (z11 < level);
        if (below == 0 || below == 4) continue;
        referenceCell(z00, z01, z10, z11, level, place, surface);
      }
    }
    return true;
  });
}

}  // namespace gridlevs::testing
