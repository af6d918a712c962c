// The series of levels in stretches: how the tracer steps over levels that cross no cell, and
// how a dense map's levels are shared out among threads in stretches of about equal work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/threads.h"
#include "contour/cell_index.h"
#include "grid/grid.h"

namespace gridlevs {

// The most threads a map is traced on: one where the build has no threads, which traces every
// map on the calling thread.
inline constexpr int kMaxTracingThreads = kHasThreads ? 16 : 1;
// A thread for each this many crossed cells (half a millisecond of tracing or so): with less
// work a thread (its start, its sweep of the cells, its mask to merge) costs more than it saves.
inline constexpr std::uint64_t kDenseWork = 1500;

// How many threads planLevels will give the grid's levels at most, told from the grid's values
// before the cell index is built, so that the threads can start meanwhile: the cells' crossings
// counted from their lowest and highest corners (a count that stops once it reaches `threads`
// times `denseWork`). The plan may give fewer.
int threadsForGrid(const Grid& grid, int cellRows, int cellColumns, int threads,
                   std::uint64_t denseWork);

// The levels of the series from `first` on that are below `end` (a later level of the same
// series, or infinity) and not above levelHigh.
struct LevelRange {
  float first;
  float end;
  float levelHigh;
};

// Steps the level past every level up to `limit` within the range. False where the levels stop
// advancing first. Kept out of line so that the level stays in a register: ten million levels
// take a few milliseconds.
bool skipLevels(float& level, float limit, const LevelRange& range);

// The levels levelLow, levelLow + 2, ... up to levelHigh shared out among at most `threads`
// threads, one for each `denseWork` crossed cells (any number for 0): consecutive stretches,
// a few for each thread, each crossing about as many cells as the others, taken by the
// threads one after another as they get done. One thread and one stretch for a light map.
// Counting the crossings of millions of levels takes a while: `poll` (the tracer's level poll,
// which may raise to end the drawing) is called after every kPlanPollLevels crossing levels.
struct LevelPlan {
  int threads;
  std::vector<LevelRange> stretches;
};
inline constexpr int kStretchesPerThread = 4;
inline constexpr std::size_t kPlanPollLevels = 4096;
LevelPlan planLevels(const CellIndex& index, float levelLow, float levelHigh, int threads,
                     std::uint64_t denseWork, const std::function<void()>& poll = {});

}  // namespace gridlevs
