// Where the grid lies on the plot: one scale for both axes so that the grid fits the 240 x 180
// plotting area above and right of the origin (5, 5), and the frame with its tick crosses.
#pragma once

#include "display/plot_surface.h"

namespace gridlevs {

inline constexpr int frameColour = 2;

// World units of the window (0, 0)-(320, 200). Grid point (row i, column j) lies at
// (originX + scale * j, originY + scale * i).
struct PlotLayout {
  float originX = 5;
  float originY = 5;
  float scale = 0;
  float xMax = 0;  // world x of the last column
  float yMax = 0;  // world y of the last row (the top of the map)
};

// rows and cols are the header's values, whole or not. Error 11 for one column, or else for
// one row (the horizontal scale is computed first).
PlotLayout computeLayout(float rows, float cols);

// The frame round the grid, then a cross on every interior grid point whose row and column
// are both multiples of 10 and at least 10 from the last row and column.
void drawFrameAndTicks(const PlotLayout& layout, float rows, float cols, PenSurface& surface);

}  // namespace gridlevs
