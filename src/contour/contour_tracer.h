// The contour lines of the grid: for each level from levelLow in steps of 2 up to levelHigh,
// every cell the level crosses is traced along five horizontal and five vertical scan lines of
// the bilinear interpolant of its corners, each set of points joined into one polyline.
#pragma once

#include <cstdint>
#include <functional>

#include "contour/cell_index.h"
#include "contour/level_chunks.h"
#include "contour/plot_layout.h"
#include "display/plot_surface.h"
#include "grid/grid.h"

namespace gridlevs {

inline constexpr int contourColour = 1;
inline constexpr float levelStep = 2;

class ContourTracer {
 public:
  // Reads the grid's header and values once; the grid must outlive the tracer.
  explicit ContourTracer(const Grid& grid);

  // Draws every level in contourColour; clears nothing and draws no frame. Error 6 when a
  // stored result leaves the single range (a tiny divisor, corners near that range). The text
  // cursor is left alone: nothing is written where the tracer could place it, so the placement
  // has no visible effect and is not made.
  void traceAllLevels(const PlotLayout& layout, PenSurface& surface) const;
  // The same on the real surface: where its device keeps its pixels in memory, the points and
  // lines are drawn into private pictures (on several threads for a dense map) and merged,
  // which leaves the device's pixels, the rows it marks as changed and the pen exactly as the
  // calls one by one would, also where error 6 stops the tracing partway.
  void traceAllLevels(const PlotLayout& layout, PlotSurface& surface) const;

  // Called between levels (and, while threads trace, every few milliseconds on the calling
  // thread); it may raise a RunTimeError to stop the tracing, which then draws nothing more.
  void setLevelPoll(std::function<void()> poll) { poll_ = std::move(poll); }

  // How many threads a dense map is traced on at most (1: the calling thread alone), and how
  // many crossed cells in all make work for one thread. The host sets them once at start from
  // the processors the process may use.
  static void setThreadCount(int threads, std::uint64_t denseWork = kDenseWork);
  static int threadCount();

  int cellRows() const { return cellRows_; }
  int cellColumns() const { return cellColumns_; }

 private:
  template <typename Pen>
  void traceOnOneThread(const PlotLayout& layout, Pen& pen) const;
  void traceIntoOneMask(const PlotLayout& layout, PlotSurface& surface) const;

  const Grid& grid_;
  int cellRows_ = 0;
  int cellColumns_ = 0;
  CellIndex index_;
  std::function<void()> poll_;
};

// Moves a level on by 2 in single precision. False, leaving it unchanged, where adding 2 no
// longer changes it (magnitudes from 2^25 on): the series of levels ends there.
inline bool advanceLevel(float& level) {
  const float next = level + levelStep;
  if (next == level) return false;
  level = next;
  return true;
}

// Calls fn(level) for levelLow, levelLow + 2, ... while level <= levelHigh, the level summed in
// single precision; fn returns false to end the series early. A level that no longer advances
// is the last one, so no level repeats forever.
template <typename Fn>
void forEachLevel(float levelLow, float levelHigh, Fn&& fn) {
  for (float level = levelLow; level <= levelHigh;) {
    if (!fn(level) || !advanceLevel(level)) return;
  }
}

}  // namespace gridlevs
