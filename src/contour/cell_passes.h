// Both scan passes of one crossed cell at one level: the points of its scan lines, handed to a
// pen (calls on a surface, a mask, or a trail worked out without drawing).
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "contour/cell_index.h"
#include "contour/cell_places.h"
#include "contour/tracer_formulas.h"
#include "contour/tracing_pens.h"
#include "grid/grid.h"

namespace gridlevs::tracing {

// Both scan passes of one crossed cell. The coordinate of the scan line comes from the tables,
// computed in its place only where a table holds a NaN; x is always worked out before y, and
// every formula in the order the passes name them, so an error is raised where the plain
// extended evaluation raises it.
template <typename Pen>
void traceCell(const Grid& grid, int i, int j, const TracedCell& cell, float level,
               const CellPlace& place, Pen& pen) {
  const float b = cell.b;
  float dx = cell.dx;
  float dy = cell.dy;
  float dxy = cell.dxy;
  bool divisorsExactA = cell.divisorsExactA;
  bool divisorsExactB = cell.divisorsExactB;
  bool exactNumerators = false;
  if (cell.overflows) [[unlikely]] {
    // Working the coefficients out again raises error 6 at the one that overflows.
    dx = store(Difference{grid.value(i, j + 1), b});
    dy = store(Difference{grid.value(i + 1, j), b});
    dxy = store(CrossTerm{grid.value(i + 1, j + 1), b, dx, dy});
  } else {
    exactNumerators = numeratorsExact(cell.lowExponent, cell.highExponent, level);
  }
  // Exact where exactNumerators holds (its partial sum level - b is one of those shown).
  const double rise = static_cast<double>(level) - b;

  // Where the numerators are exact both passes' quotients are worked out at once, each pass
  // taken from there where they are all proven (tracer_formulas.h).
  // A mask pen keeps them for the look ahead (repeated_cells.h).
  constexpr bool kKeeps = requires {
    pen.found;
  };
  PassResults local;
  PassResults& found = [&]() -> PassResults& {
    if constexpr (kKeeps) {
      return pen.found;
    } else {
      return local;
    }
  }();
  if (exactNumerators) [[likely]] {
    provenPasses(dxy, dx, dy, rise, found);
  }
  const bool provenA = exactNumerators && divisorsExactA && found.a.proven;
  const bool provenB = exactNumerators && divisorsExactB && found.b.proven;
  if constexpr (kKeeps) pen.foundProven = provenA && provenB;
  // Where every pixel comes from the tables (only into a mask or a trail), a point is those
  // two lookups.
  constexpr bool kTables = requires {
    pen.drawPixel(true, PenPixel{});
  };
  const bool tabled = kTables && place.tabled;
  // Pens that keep a trail keep which scan lines gave points and which lie below 0 too.
  constexpr bool kTrails = requires {
    pen.trail.pass(0, 0u, 0u);
  };

  // Horizontal scan lines: where along v = const the interpolant meets the level.
  bool first = true;
  const auto pointA = [&](std::size_t k, float u) __attribute__((always_inline)) {
    if constexpr (kTables) {
      if (tabled) [[likely]] {
        pen.drawPixel(first, {static_cast<std::int16_t>(place.columnSteps->at(u)),
                              static_cast<std::int16_t>((*place.rowPixelY)[k])});
        first = false;
        return;
      }
    }
    // The pixel from the column's steps where there are some: its coordinate raises nothing.
    float x = 0;
    int xPixel = kNoPixel;
    if (place.columnSteps != nullptr) [[likely]] {
      xPixel = place.columnSteps->at(u);
    } else {
      x = coordinate(place.scale, u, place.columnOffset, place.originX);
    }
    float y = place.rowY[k];
    int yPixel = place.rowPixelY != nullptr ? (*place.rowPixelY)[k] : kNoPixel;
    if (std::isnan(y)) [[unlikely]] {
      y = coordinate(place.scale, kScan[k], place.rowOffset, place.originY);
      yPixel = kNoPixel;
    }
    pen.draw(first, x, y, xPixel, yPixel);
    first = false;
  };
  if (provenA) [[likely]] {
    if constexpr (kTrails) pen.trail.pass(0, found.a.points, found.a.below);
    for (unsigned points = found.a.points; points != 0; points &= points - 1) {
      const auto k = static_cast<std::size_t>(std::countr_zero(points));
      pointA(k, found.a.t[k]);
    }
  } else {
    unsigned points = 0;
    unsigned below = 0;
    for (std::size_t k = 0; k < kScan.size(); ++k) {
      const float v = kScan[k];
      const float d = divisorsExactA ? static_cast<float>(static_cast<double>(dxy) * v + dx)
                                     : store(ProductSum{dxy, v, dx});
      if (d == 0) continue;
      const float u = store(Quotient{level, b, dy, v, d, rise, exactNumerators});
      below |= static_cast<unsigned>(u < 0) << k;
      if (u < 0 || u > 1) continue;
      points |= 1u << k;
      pointA(k, u);
    }
    if constexpr (kTrails) pen.trail.pass(0, points, below);
  }

  // Vertical scan lines.
  first = true;
  const auto pointB = [&](std::size_t k, float v) __attribute__((always_inline)) {
    if constexpr (kTables) {
      if (tabled) [[likely]] {
        pen.drawPixel(first, {static_cast<std::int16_t>((*place.columnPixelX)[k]),
                              static_cast<std::int16_t>(place.rowSteps->at(v))});
        first = false;
        return;
      }
    }
    float x = place.columnX[k];
    int xPixel = place.columnPixelX != nullptr ? (*place.columnPixelX)[k] : kNoPixel;
    if (std::isnan(x)) [[unlikely]] {
      x = coordinate(place.scale, kScan[k], place.columnOffset, place.originX);
      xPixel = kNoPixel;
    }
    float y = 0;
    int yPixel = kNoPixel;
    if (place.rowSteps != nullptr) [[likely]] {
      yPixel = place.rowSteps->at(v);
    } else {
      y = coordinate(place.scale, v, place.rowOffset, place.originY);
    }
    pen.draw(first, x, y, xPixel, yPixel);
    first = false;
  };
  if (provenB) [[likely]] {
    if constexpr (kTrails) pen.trail.pass(1, found.b.points, found.b.below);
    for (unsigned points = found.b.points; points != 0; points &= points - 1) {
      const auto k = static_cast<std::size_t>(std::countr_zero(points));
      pointB(k, found.b.t[k]);
    }
  } else {
    unsigned points = 0;
    unsigned below = 0;
    for (std::size_t k = 0; k < kScan.size(); ++k) {
      const float u = kScan[k];
      const float d = divisorsExactB ? static_cast<float>(static_cast<double>(dxy) * u + dy)
                                     : store(ProductSum{dxy, u, dy});
      if (d == 0) continue;
      const float v = store(Quotient{level, b, dx, u, d, rise, exactNumerators});
      below |= static_cast<unsigned>(v < 0) << k;
      if (v < 0 || v > 1) continue;
      points |= 1u << k;
      pointB(k, v);
    }
    if constexpr (kTrails) pen.trail.pass(1, points, below);
  }
}

}  // namespace gridlevs::tracing
