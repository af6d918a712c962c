#include "contour/level_chunks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "contour/contour_tracer.h"

namespace gridlevs {
namespace {

// Calls fn(level, crossed cells) for every level of the range that crosses a cell, and `poll`
// after every kPlanPollLevels of them.
template <typename Fn>
void forEachCrossingLevel(const CellIndex& index, const LevelRange& range,
                          const std::function<void()>& poll, Fn&& fn) {
  CellIndex::Count count(index);
  std::size_t untilPoll = kPlanPollLevels;
  for (float level = range.first; level <= range.levelHigh && level < range.end;) {
    const std::size_t crossed = count.crossedAt(level);
    if (crossed == 0) {
      if (count.allAdmitted()) return;
      if (!skipLevels(level, count.nextLow(), range)) return;
      continue;
    }
    fn(level, crossed);
    if (--untilPoll == 0) {
      untilPoll = kPlanPollLevels;
      if (poll) poll();
    }
    if (!advanceLevel(level)) return;
  }
}

}  // namespace

[[gnu::noinline]] bool skipLevels(float& level, float limit, const LevelRange& range) {
  float skipped = level;
  while (skipped <= limit && skipped <= range.levelHigh && skipped < range.end) {
    if (!advanceLevel(skipped)) return false;
  }
  level = skipped;
  return true;
}

int threadsForWork(std::uint64_t total, int threads, std::uint64_t denseWork) {
  if (threads <= 1) return 1;
  if (denseWork == 0) return threads;
  const auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(total / denseWork)));
  return static_cast<int>(std::clamp<std::uint64_t>(root, 1, static_cast<std::uint64_t>(threads)));
}

int threadsForGrid(const Grid& grid, int cellRows, int cellColumns, int threads,
                   std::uint64_t denseWork) {
  if (threads <= 1 || denseWork == 0) return threadsForWork(0, threads, denseWork);
  const GridHeader& header = grid.header();
  const double low = header.levelLow;
  const double steps = std::floor((static_cast<double>(header.levelHigh) - low) / 2);
  if (!(steps >= 0)) return 1;  // no level, or NaN
  std::uint64_t enough = 0;     // crossings enough for `threads`; saturated
  if (__builtin_mul_overflow(static_cast<std::uint64_t>(threads),
                             static_cast<std::uint64_t>(threads), &enough) ||
      __builtin_mul_overflow(enough, denseWork, &enough)) {
    enough = std::numeric_limits<std::uint64_t>::max();
  }
  std::uint64_t total = 0;
  for (int i = 0; i < cellRows && total < enough; ++i) {
    for (int j = 0; j < cellColumns; ++j) {
      const float z00 = grid.value(i, j);
      const float z01 = grid.value(i, j + 1);
      const float z10 = grid.value(i + 1, j);
      const float z11 = grid.value(i + 1, j + 1);
      const double cellLow = std::min({z00, z01, z10, z11});
      const double cellHigh = std::max({z00, z01, z10, z11});
      // Levels low + 2k with cellLow < level <= cellHigh and 0 <= k <= steps.
      const double first = std::max(0.0, std::floor((cellLow - low) / 2) + 1);
      const double last = std::min(steps, std::floor((cellHigh - low) / 2));
      if (last >= first) total += static_cast<std::uint64_t>(std::min(last - first + 1, 1e15));
    }
  }
  return threadsForWork(total, threads, denseWork);
}

LevelPlan planLevels(const CellIndex& index, float levelLow, float levelHigh, int threads,
                     std::uint64_t denseWork, const std::function<void()>& poll) {
  const float infinity = std::numeric_limits<float>::infinity();
  const LevelRange all{levelLow, infinity, levelHigh};
  if (threads <= 1) return {1, {all}};
  std::uint64_t total = 0;
  forEachCrossingLevel(index, all, poll, [&](float, std::size_t crossed) { total += crossed; });
  threads = threadsForWork(total, threads, denseWork);
  if (threads <= 1) return {1, {all}};

  const auto pieces = static_cast<std::uint64_t>(threads) * kStretchesPerThread;
  const std::uint64_t share = total / pieces + 1;
  std::vector<LevelRange> stretches;
  float start = levelLow;
  std::uint64_t done = 0;
  forEachCrossingLevel(index, all, poll, [&](float level, std::size_t crossed) {
    if (done >= share * (stretches.size() + 1) && stretches.size() + 1 < pieces) {
      stretches.push_back({start, level, levelHigh});
      start = level;
    }
    done += crossed;
  });
  stretches.push_back({start, infinity, levelHigh});
  return {threads, std::move(stretches)};
}

}  // namespace gridlevs
