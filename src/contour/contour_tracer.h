// The contour lines of the grid: for each level from levelLow in steps of 2 up to levelHigh,
// every cell the level crosses is traced along five horizontal and five vertical scan lines of
// the bilinear interpolant of its corners, each set of points joined into one polyline.
#pragma once

#include <cstddef>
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
  // One cell: its base corner and bilinear coefficients as stored, worked out once for every
  // level, and what the tracer may take as proven about the sums it forms from them.
  struct Cell {
    float b, dx, dy, dxy;
    // The smallest and largest exponent among the non-zero b, dx and dy (255 and 0 if none).
    std::uint8_t lowExponent;
    std::uint8_t highExponent;
    // Every divisor of the pass (dxy * s + dx, or dxy * s + dy) is exact in double and within
    // the single range.
    bool divisorsExactA;
    bool divisorsExactB;
    // A coefficient leaves the single range: tracing the cell raises error 6.
    bool overflows;
  };

  // Surface is PenSurface, or PlotSurface itself so that its calls need no dispatch.
  template <typename Surface>
  void traceIndexed(const PlotLayout& layout, Surface& surface) const;
  template <typename Surface>
  void traceEveryCell(const PlotLayout& layout, Surface& surface) const;
  template <typename Surface, typename Place>
  void traceCellAt(int i, int j, float level, const Place& place, Surface& surface) const;

  const Grid& grid_;
  int cellRows_ = 0;
  int cellColumns_ = 0;
  std::vector<Cell> cells_;  // cell (i, j) at i * cellColumns_ + j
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
