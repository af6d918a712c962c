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
