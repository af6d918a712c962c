// How the tracer steps over levels that cross no cell, and how a dense map's cells are shared
// out among threads in blocks of about equal work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/threads.h"
#include "contour/cell_index.h"

namespace gridlevs {

// The most threads a map is traced on: one where the build has no threads, which traces every
// map on the calling thread.
inline constexpr int kMaxTracingThreads = kHasThreads ? 16 : 1;
// What a thread costs besides its share of the tracing (its start, its sweep of the cells, its
// mask, the pages of both, its merge), in crossed cells traced meanwhile. W crossings on n
// threads take about W / n + n * kDenseWork, least for n = sqrt(W / kDenseWork): a map
// crossing 9 000 cells is traced on 3 threads, one crossing 35 000 on 5, and only maps of some
// 200 000 crossings on 15 (measured: 87 x 61 and 128 x 128 maps were no faster on 6 or 15
// threads than on 3 or 4, and 15 made the latter slower than one thread).
inline constexpr std::uint64_t kDenseWork = 1000;

// The threads `total` crossings are traced on, at most `threads`: sqrt(total / denseWork), or
// `threads` for a denseWork of 0. At least 1.
int threadsForWork(std::uint64_t total, int threads, std::uint64_t denseWork);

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

// How many threads the levels levelLow, levelLow + 2, ... up to levelHigh are traced on: as
// many as threadsForWork gives their crossings, at most `threads`; one for a light map.
// Counting the crossings of millions of levels takes a while: `poll` (the tracer's level poll,
// which may raise to end the drawing) is called after every kPlanPollLevels crossing levels.
inline constexpr std::size_t kPlanPollLevels = 4096;
int tracingThreads(const CellIndex& index, float levelLow, float levelHigh, int threads,
                   std::uint64_t denseWork, const std::function<void()>& poll = {});

// The cells shared out among `threads` threads: blocks of consecutive cell numbers, each
// crossed by about as many of the levels as the others, taken by the threads one after another
// as they get done. A block is traced at every level, so each cell's crossings all fall to one
// thread in the order of the levels, and what the tracer remembers of a cell (its repeats,
// whether it has settled) serves every level after.
inline constexpr int kBlocksPerThread = 4;
std::vector<CellRange> cellBlocks(const CellIndex& index, float levelLow, float levelHigh,
                                  int threads);

}  // namespace gridlevs
