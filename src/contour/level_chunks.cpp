#include "contour/level_chunks.h"

#include <cstdint>
#include <limits>

#include "contour/contour_tracer.h"

namespace gridlevs {
namespace {

// Calls fn(level, crossed cells) for every level of the range that crosses a cell.
template <typename Fn>
void forEachCrossingLevel(const CellIndex& index, const LevelRange& range, Fn&& fn) {
  CellIndex::Count count(index);
  for (float level = range.first; level <= range.levelHigh && level < range.end;) {
    const std::size_t crossed = count.crossedAt(level);
    if (crossed == 0) {
      if (count.allAdmitted()) return;
      if (!skipLevels(level, count.nextLow(), range)) return;
      continue;
    }
    fn(level, crossed);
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

std::vector<LevelRange> planLevelChunks(const CellIndex& index, float levelLow, float levelHigh,
                                        int threads, std::uint64_t denseWork) {
  const float infinity = std::numeric_limits<float>::infinity();
  const LevelRange all{levelLow, infinity, levelHigh};
  if (threads <= 1) return {all};
  std::uint64_t total = 0;
  forEachCrossingLevel(index, all, [&](float, std::size_t crossed) { total += crossed; });
  if (total < denseWork) return {all};

  const std::uint64_t share = total / static_cast<std::uint64_t>(threads) + 1;
  std::vector<LevelRange> chunks;
  float start = levelLow;
  std::uint64_t done = 0;
  forEachCrossingLevel(index, all, [&](float level, std::size_t crossed) {
    if (done >= share * (chunks.size() + 1) && static_cast<int>(chunks.size()) + 1 < threads) {
      chunks.push_back({start, level, levelHigh});
      start = level;
    }
    done += crossed;
  });
  chunks.push_back({start, infinity, levelHigh});
  return chunks;
}

}  // namespace gridlevs
