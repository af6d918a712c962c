#include "contour/level_chunks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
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

int tracingThreads(const CellIndex& index, float levelLow, float levelHigh, int threads,
                   std::uint64_t denseWork, const std::function<void()>& poll) {
  if (threads <= 1) return 1;
  std::uint64_t total = 0;
  forEachCrossingLevel(index, {levelLow, std::numeric_limits<float>::infinity(), levelHigh}, poll,
                       [&](float, std::size_t crossed) { total += crossed; });
  return threadsForWork(total, threads, denseWork);
}

CellBlocks::CellBlocks(const CellIndex& index, float levelLow, float levelHigh,
                       std::size_t blocks) {
  const std::size_t cells = index.size();
  const SweepOrder all = index.order();
  // Each cell's work, about: the levels that cross it, and a little for its place in the sweep.
  std::vector<double> work(cells, 1);
  for (std::size_t k = 0; k < cells; ++k) {
    const auto cell = static_cast<std::size_t>(all.byLow[k]);
    const double low = std::max<double>(all.lowValues[k], levelLow);
    const double high = std::min<double>(index.cell(cell).top, levelHigh);
    const double levels = (high - low) / levelStep;
    if (levels > 0) work[cell] += std::min(levels, 1e12);
  }
  double total = 0;
  for (const double w : work) total += w;
  // Block b takes the cells up to where the work done passes (b + 1) / blocks of it.
  blocks = std::clamp<std::size_t>(blocks, 1, std::max<std::size_t>(cells, 1));
  std::vector<std::uint32_t> blockOf(cells);
  std::vector<std::size_t> counts(blocks, 0);
  double done = 0;
  std::size_t block = 0;
  for (std::size_t cell = 0; cell < cells; ++cell) {
    while (block + 1 < blocks &&
           done >= total * static_cast<double>(block + 1) / static_cast<double>(blocks)) {
      ++block;
    }
    blockOf[cell] = static_cast<std::uint32_t>(block);
    ++counts[block];
    done += work[cell];
  }
  starts_.assign(blocks + 1, 0);
  for (std::size_t b = 0; b < blocks; ++b) starts_[b + 1] = starts_[b] + counts[b];
  // Each order split stably by block.
  const auto split = [&](std::span<const std::int32_t> byValue, std::span<const float> values,
                         std::vector<std::int32_t>& cellsOut, std::vector<float>& valuesOut) {
    cellsOut.resize(cells);
    valuesOut.resize(cells);
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (std::size_t k = 0; k < cells; ++k) {
      const std::size_t at = next[blockOf[static_cast<std::size_t>(byValue[k])]]++;
      cellsOut[at] = byValue[k];
      valuesOut[at] = values[k];
    }
  };
  split(all.byLow, all.lowValues, byLow_, lowValues_);
  split(all.byHigh, all.highValues, byHigh_, highValues_);
}

SweepOrder CellBlocks::order(std::size_t block) const {
  const std::size_t first = starts_[block];
  const std::size_t count = starts_[block + 1] - first;
  return {std::span(byLow_).subspan(first, count), std::span(lowValues_).subspan(first, count),
          std::span(byHigh_).subspan(first, count), std::span(highValues_).subspan(first, count)};
}

}  // namespace gridlevs
