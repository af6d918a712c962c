// The plot cycle: the map is drawn once, then "(M)ore or (E)nd " is asked until the answer is
// not M; each M traces the contours again over the picture.
#pragma once

#include <functional>

#include "grid/grid.h"

namespace gridlevs {

class Console;
class PlotSurface;

// Returns when the user ends the cycle (the normal end); errors are raised.
// `enterPlotMode` switches the screen to its 640 x 480 plot mode.
void runPlotCycle(const Grid& grid, const std::function<void()>& enterPlotMode,
                  PlotSurface& surface, Console& console);

}  // namespace gridlevs
