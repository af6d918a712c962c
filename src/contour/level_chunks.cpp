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

// Advances a copy, so a false return leaves the caller's level unchanged. From level 0 with limit
// 5 it lands on 6, if the range reaches that far.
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

int tracingThreads(const CellIndex& index, float levelLow, float levelHigh, int threads,
                   std::uint64_t denseWork, const std::function<void()>& poll) {
  if (threads <= 1) return 1;
  std::uint64_t total = 0;
  forEachCrossingLevel(index, {levelLow, std::numeric_limits<float>::infinity(), levelHigh}, poll,
                       [&](float, std::size_t crossed) { total += crossed; });
  return threadsForWork(total, threads, denseWork);
}

std::vector<CellRange> cellBlocks(const CellIndex& index, float levelLow, float levelHigh,
                                  int threads) {
  const auto cells = static_cast<std::int32_t>(index.size());
  // A cell's work, about: the levels between its corners (the smallest worked out again from
  // the coefficients, which is near enough here), and a little for its place in the sweep.
  const auto work = [&](std::int32_t number) {
    const TracedCell& c = index.cell(static_cast<std::size_t>(number));
    const double b = c.b;
    const double low = std::min({b, b + c.dx, b + c.dy, b + c.dx + c.dy + c.dxy});
    const double levels = (std::min<double>(c.top, levelHigh) - std::max<double>(low, levelLow)) /
                          static_cast<double>(levelStep);
    return 1 + (levels > 0 ? std::min(levels, 1e12) : 0);
  };
  double total = 0;
  for (std::int32_t cell = 0; cell < cells; ++cell) total += work(cell);
  // Each block's sweep goes through the orders of every cell: a few blocks for each thread
  // where the cells are crossed by a few levels each or more, one where they are not.
  const double perThread =
      std::clamp(total / (4.0 * std::max(cells, 1)), 1.0, static_cast<double>(kBlocksPerThread));
  const auto blocks = std::max<std::size_t>(
      static_cast<std::size_t>(perThread) * static_cast<std::size_t>(threads), 1);
  // Block k ends where the work done passes (k + 1) / blocks of it.
  std::vector<CellRange> ranges;
  double done = 0;
  std::int32_t first = 0;
  for (std::int32_t cell = 0; cell < cells; ++cell) {
    done += work(cell);
    if (ranges.size() + 1 < blocks &&
        done >= total * static_cast<double>(ranges.size() + 1) / static_cast<double>(blocks)) {
      ranges.push_back({first, cell + 1});
      first = cell + 1;
    }
  }
  if (first < cells || ranges.empty()) ranges.push_back({first, cells});
  return ranges;
}

}  // namespace gridlevs
