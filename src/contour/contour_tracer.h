// The contour lines of the grid: for each level from levelLow in steps of 2 up to levelHigh,
// every cell the level crosses is traced along five horizontal and five vertical scan lines of
// the bilinear interpolant of its corners, each set of points joined into one polyline.
#pragma once

#include <cstdint>
#include <vector>

#include "contour/plot_layout.h"
#include "display/plot_surface.h"
#include "grid/grid.h"

namespace gridlevs {

inline constexpr int contourColour = 1;
inline constexpr float levelStep = 2;

// How the cells of a level are found. Both make exactly the same calls in the same order.
enum class CellSelection {
  kIndexed,    // only the cells whose smallest corner < level <= largest corner
  kEveryCell,  // every cell, each tested by its corner count
};

class ContourTracer {
 public:
  // Reads the grid's header and values once; the grid must outlive the tracer.
  explicit ContourTracer(const Grid& grid);

  // Draws every level in contourColour; clears nothing and draws no frame. Error 6 when a
  // stored result leaves the single range (a tiny divisor, corners near that range). The text
  // cursor is left alone: nothing is written where the tracer could place it, so the placement
  // has no visible effect and is not made.
  void traceAllLevels(const PlotLayout& layout, PenSurface& surface,
                      CellSelection selection = CellSelection::kIndexed) const;

  int cellRows() const { return cellRows_; }
  int cellColumns() const { return cellColumns_; }

 private:
  struct Corners {
    float z00, z01, z10, z11;
  };

  void traceIndexed(const PlotLayout& layout, PenSurface& surface) const;
  void traceEveryCell(const PlotLayout& layout, PenSurface& surface) const;

  const Grid& grid_;
  int cellRows_ = 0;
  int cellColumns_ = 0;
  std::vector<Corners> corners_;  // cell (i, j) at i * cellColumns_ + j
  // Cell numbers by ascending smallest corner and by ascending largest corner, with those
  // corner values beside them for the sweep over the rising levels.
  std::vector<std::int32_t> byLow_;
  std::vector<float> lowValues_;
  std::vector<std::int32_t> byHigh_;
  std::vector<float> highValues_;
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
