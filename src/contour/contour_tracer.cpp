// The level loop: the levels in their series, the cells each one crosses, both scan passes of
// each crossed cell, and where the points go (the surface's calls one by one, or private
// pictures merged onto the device, traced on several threads for a dense map).
#include "contour/contour_tracer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <exception>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "base/run_time_error.h"
#include "base/worker_pool.h"
#include "contour/cell_places.h"
#include "contour/level_chunks.h"
#include "contour/repeated_cells.h"
#include "contour/settled_cells.h"
#include "contour/tracer_formulas.h"
#include "contour/tracing_pens.h"

namespace gridlevs {
namespace {

using namespace tracing;

std::atomic<int> threadSetting{1};
std::atomic<std::uint64_t> denseWorkSetting{kDenseWork};

// How many passes a real-valued loop 0, 1, 2, ... up to (inclusive) bound makes, never more than
// the cells the dimensioned grid holds: the loop index is whole, so reading index + 1 stays
// within the bound.
int passesUpTo(float bound, int arrayBound) {
  if (!(bound >= 0)) return 0;
  const double passes = std::floor(static_cast<double>(bound)) + 1;
  return static_cast<int>(std::min(passes, static_cast<double>(arrayBound)));
}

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
  // taken from there where they are all proven (tracer_formulas.h); the pen keeps them.
  PassResults& found = pen.found;
  if (exactNumerators) [[likely]] {
    provenPasses(dxy, dx, dy, rise, found);
  }
  const bool provenA = exactNumerators && divisorsExactA && found.a.proven;
  const bool provenB = exactNumerators && divisorsExactB && found.b.proven;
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

// Traces the levels of the series from `first` on, while they are below `end` and up to
// levelHigh, over the cells of `cells` (all, or a block's). `between(level)` is called after
// each level that crossed cells and returns false to stop. Into a mask, repeats and settled
// cells are left out (the pen put where they would leave it before anyone looks at it).
inline constexpr unsigned kSettleEvery = 8;

template <typename Pen, typename Between>
void traceLevels(const Grid& grid, const CellIndex& index, CellRange cells, int cellColumns,
                 const CellPlaces& places, LevelRange range, Pen& pen, CellMemory& memory,
                 Between&& between) {
  constexpr bool kSettles = std::is_same_v<Pen, MaskPen>;
  CellIndex::Sweep sweep(index, cells);
  SettledCells& settled = memory.settled;
  RepeatedCells& repeated = memory.repeated;
  // Cells are looked at for settling every few levels: most fill their box only as the levels
  // near their largest corner, and a look costs a tenth of a trace or so.
  unsigned levelCount = 0;
  const float lastWanted = range.end - levelStep;  // no look ahead past the range's end
  for (float level = range.first; level <= range.levelHigh && level < range.end;) {
    const CellSet& crossed = sweep.crossedAt(level);
    if (crossed.size() == 0) {
      if (places.failingCell) places.raiseAtFailingCell();
      // Once every cell has been admitted and retired, no higher level crosses any.
      if (sweep.allAdmitted()) return;
      // Nor does any level up to the next smallest corner: step through those levels alone.
      if (!skipLevels(level, sweep.nextLow(), range)) return;
      continue;
    }
    const bool settles = kSettles && levelCount++ % kSettleEvery == 0;
    const auto trace = [&, level](std::int32_t number) {
      if constexpr (kSettles) {
        if (repeated.repeats(number, level, pen)) return;
        pen.trail.size = 0;
        pen.trail.starts = 0;
        pen.trail.lines = 0;
      }
      const int i = number / cellColumns;
      const int j = number % cellColumns;
      const CellPlace place = places.at(i, j);
      const TracedCell& cell = index.cell(static_cast<std::size_t>(number));
      traceCell(grid, i, j, cell, level, place, pen);
      if constexpr (kSettles) {
        repeated.lookAhead(number, cell, place, level, range.levelHigh, lastWanted, pen,
                           [&](float ahead, TrailPen& probe) {
                             traceCell(grid, i, j, cell, ahead, place, probe);
                           });
        if (settles) settled.consider(number, cell, place, level, range.levelHigh, pen.mask);
      }
    };
    const auto settlePen = [&] {
      if constexpr (kSettles) {
        settled.resolve(pen.points, [&](std::int32_t number) {
          trace(number);
          return pen.points;
        });
      }
    };
    try {
      crossed.forEach([&](std::int32_t number) {
        if (places.failingCell && static_cast<std::size_t>(number) >= *places.failingCell) {
          places.raiseAtFailingCell();
        }
        if constexpr (kSettles) {
          if (settled.settled(number)) {
            settled.skip(number, pen.points);
            return true;
          }
        }
        trace(number);
        return true;
      });
    } catch (...) {
      settlePen();
      throw;
    }
    settlePen();
    if (places.failingCell) places.raiseAtFailingCell();
    if (!between(level)) return;
    if (!advanceLevel(level)) return;
  }
}

}  // namespace

void ContourTracer::setThreadCount(int threads, std::uint64_t denseWork) {
  threadSetting = std::clamp(threads, 1, kMaxTracingThreads);
  denseWorkSetting = denseWork;
}

int ContourTracer::threadCount() {
  return threadSetting;
}

ContourTracer::ContourTracer(const Grid& grid)
    : grid_(grid),
      cellRows_(
          passesUpTo(toSingle(static_cast<Extended>(grid.header().rows) - 2), grid.rowBound())),
      cellColumns_(
          passesUpTo(toSingle(static_cast<Extended>(grid.header().cols) - 2), grid.columnBound())),
      index_(grid, cellRows_, cellColumns_) {}

template <typename Pen>
void ContourTracer::traceOnOneThread(const PlotLayout& layout, Pen& pen) const {
  CellPlaces places(layout, cellRows_, cellColumns_);
  if constexpr (std::is_same_v<Pen, MaskPen>) places.mapScanPixels(pen.surface);
  const GridHeader& header = grid_.header();
  // Only a mask pen leaves crossings out.
  CellMemory memory(std::is_same_v<Pen, MaskPen> ? index_.size() : 0);
  traceLevels(grid_, index_, {0, static_cast<std::int32_t>(index_.size())}, cellColumns_, places,
              {header.levelLow, std::numeric_limits<float>::infinity(), header.levelHigh}, pen,
              memory, [&](float) {
                if (poll_) poll_();
                return true;
              });
}

void ContourTracer::traceIntoOneMask(const PlotLayout& layout, PlotSurface& surface) const {
  MaskPen pen(surface);
  const MergeAtExit merge(surface, pen);
  traceOnOneThread(layout, pen);
}

void ContourTracer::traceAllLevels(const PlotLayout& layout, PenSurface& surface) const {
  SurfacePen<PenSurface> pen{surface};
  traceOnOneThread(layout, pen);
}

void ContourTracer::traceAllLevels(const PlotLayout& layout, PlotSurface& surface) const {
  if (!surface.drawsIntoMasks()) {
    // Calls one by one, as the device wants them (or error 5 at the first, without a raster).
    SurfacePen<PlotSurface> pen{surface};
    traceOnOneThread(layout, pen);
    return;
  }
  const GridHeader& header = grid_.header();
  const int threads = index_.numbersOnly()
                          ? tracingThreads(index_, header.levelLow, header.levelHigh, threadCount(),
                                           denseWorkSetting, poll_)
                          : 1;
  if (threads <= 1) {
    traceIntoOneMask(layout, surface);
    return;
  }

  // The threads take the blocks of cells in turn, each drawing every level of its cells into a
  // mask of its own. The picture is the union of what the crossings draw, so merging the masks
  // gives what the crossings one after another draw, and the pen ends where the last crossing
  // that drew left it (lastPen). Where an error stops a block, everything is traced again in
  // order on this thread, which draws what the calls in order draw before it and raises it
  // there.
  const std::vector<CellRange> blocks =
      cellBlocks(index_, header.levelLow, header.levelHigh, threads);
  if (blocks.size() <= 1) {
    traceIntoOneMask(layout, surface);
    return;
  }
  CellPlaces places(layout, cellRows_, cellColumns_);
  places.mapScanPixels(surface);
  std::vector<BlockEnd> ends(blocks.size());
  std::vector<std::optional<MaskPen>> pens(static_cast<std::size_t>(threads));
  std::atomic<std::size_t> nextBlock{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> failed{false};
  const LevelRange levels{header.levelLow, std::numeric_limits<float>::infinity(),
                          header.levelHigh};
  const auto work = [&](std::size_t worker) {
    try {
      MaskPen& pen = pens[worker].emplace(surface);
      CellMemory memory(index_.size());
      for (std::size_t n; !stop && (n = nextBlock++) < blocks.size();) {
        BlockEnd& end = ends[n];
        std::uint64_t points = pen.points;
        traceLevels(grid_, index_, blocks[n], cellColumns_, places, levels, pen, memory,
                    [&](float level) {
                      if (pen.points != points) {
                        points = pen.points;
                        end = {true, level, pen.pen};
                      }
                      return !stop;
                    });
      }
    } catch (...) {
      failed = true;
      stop = true;
    }
  };
  // The calling thread polls at once, then every few milliseconds, until the workers are done;
  // a break stops them, and is raised once they have.
  runOnWorkers(pens.size(), work, [&] {
    if (!poll_) return;
    try {
      poll_();
    } catch (...) {
      stop = true;
      throw;
    }
  });
  if (failed) {
    traceIntoOneMask(layout, surface);
    return;
  }
  // Merged when anything was drawn, if only off the device: the pen moves all the same. The
  // masks' union first, word by word, then one merge onto the device.
  const std::optional<PenPixel> pen = lastPen(ends);
  if (!pen) return;
  if (PixelMask* all = uniteMasks(pens)) surface.mergeMask(*all, contourColour, *pen);
}

}  // namespace gridlevs
