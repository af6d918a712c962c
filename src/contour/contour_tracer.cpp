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
#include "contour/cell_passes.h"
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

// Traces the levels of the series from `first` on, while they are below `end` (a later level
// of the same series, or infinity) and up to levelHigh, over the cells of `order` (all of them,
// or a block's). `between(level)` is called after each level that crossed cells and returns
// false to stop. Into a mask, the cells that settle are left out (settled_cells.h), the pen put
// where they would leave it before anyone looks at it, and so are repeats (repeated_cells.h).
inline constexpr unsigned kSettleEvery = 8;

// What the tracing into a mask keeps of each cell: one for each thread, which serves every
// block of cells it traces (each cell is in one block).
struct CellMemory {
  explicit CellMemory(std::size_t cells) : settled(cells), repeated(cells) {}
  SettledCells settled;
  RepeatedCells repeated;
};

template <typename Pen, typename Between>
void traceLevels(const Grid& grid, const CellIndex& index, SweepOrder order, int cellColumns,
                 const CellPlaces& places, LevelRange range, Pen& pen, CellMemory& memory,
                 Between&& between) {
  constexpr bool kSettles = std::is_same_v<Pen, MaskPen>;
  CellIndex::Sweep sweep(index, order);
  SettledCells& settled = memory.settled;
  RepeatedCells& repeated = memory.repeated;
  // Cells are looked at for settling every few levels: most fill their box only as the levels
  // near their largest corner, and a look costs a tenth of a trace or so.
  unsigned levelCount = 0;
  // No look ahead past the stretch's end: the cells' repeats are forgotten with it.
  const float lastWanted = range.end - levelStep;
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
  traceLevels(grid_, index_, index_.order(), cellColumns_, places,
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
  const int threads = index_.sorted() ? tracingThreads(index_, header.levelLow, header.levelHigh,
                                                       threadCount(), denseWorkSetting, poll_)
                                      : 1;
  if (threads <= 1) {
    traceIntoOneMask(layout, surface);
    return;
  }

  // The threads take the blocks of cells in turn, each drawing every level of its cells into a
  // mask of its own. The picture is the union of what the crossings draw, so merging the masks
  // gives what the crossings one after another draw. The pen ends where the last crossing that
  // drew left it: the one of the highest level that drew, and of the block with the highest
  // cells among those that drew at that level (the blocks' cells ascend). Where an error stops
  // a block, everything is traced again in order on this thread, which draws what the calls in
  // order draw before it and raises it there.
  const CellBlocks blocks(index_, header.levelLow, header.levelHigh,
                          static_cast<std::size_t>(threads) * kBlocksPerThread);
  if (blocks.size() <= 1) {
    traceIntoOneMask(layout, surface);
    return;
  }
  CellPlaces places(layout, cellRows_, cellColumns_);
  places.mapScanPixels(surface);
  struct BlockEnd {
    bool drew = false;
    float level = 0;  // the last level that drew
    PenPixel pen;
  };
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
        traceLevels(grid_, index_, blocks.order(n), cellColumns_, places, levels, pen, memory,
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
  std::optional<PenPixel> lastPen;
  float lastLevel = 0;
  for (const BlockEnd& end : ends) {
    if (end.drew && (!lastPen || end.level >= lastLevel)) {
      lastPen = end.pen;
      lastLevel = end.level;
    }
  }
  // Merged when anything was drawn, if only off the device: the pen moves all the same.
  if (!lastPen) return;
  // The masks' union first, word by word, then one merge onto the device.
  PixelMask* all = nullptr;
  for (std::optional<MaskPen>& pen : pens) {
    if (!pen) continue;
    if (all == nullptr) {
      all = &pen->mask;
    } else {
      all->include(pen->mask);
    }
  }
  if (all != nullptr) surface.mergeMask(*all, contourColour, *lastPen);
}

}  // namespace gridlevs
