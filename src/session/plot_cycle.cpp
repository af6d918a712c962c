/*
 * Switches to plot mode, draws the map and then loops on the prompt, retracing for each M. One
 * tracer serves the whole cycle and polls the console for a break while it traces.
 */
#include "session/plot_cycle.h"

#include <string>

#include "contour/contour_tracer.h"
#include "contour/plot_layout.h"
#include "display/console.h"
#include "display/plot_surface.h"

namespace gridlevs {
namespace {

constexpr int kPromptRow = 5;
constexpr int kPromptColumn = 50;

bool isMore(const std::string& answer) {
  return answer == "M" || answer == "m";
}

}  // namespace

void runPlotCycle(const Grid& grid, const std::function<void()>& enterPlotMode,
                  PlotSurface& surface, Console& console) {
  enterPlotMode();
  const GridHeader& header = grid.header();
  const PlotLayout layout = computeLayout(header.rows, header.cols);
  surface.setWindow(0, 0, 320, 200);
  ContourTracer tracer(grid);
  // A long drawing can be ended from the keyboard (two break keys).
  tracer.setLevelPoll([&] { console.watchForBreak(); });

  // The first pass draws the frame and the contours, then loops, so the frame is drawn again over
  // them before the prompt; a retrace after M does the same.
  bool contoursDrawn = false;
  while (true) {
    drawFrameAndTicks(layout, header.rows, header.cols, surface);
    if (!contoursDrawn) {
      tracer.traceAllLevels(layout, surface);
      contoursDrawn = true;
      continue;
    }
    console.setCursor(kPromptRow, kPromptColumn);
    // Anything but a single M or m ends the cycle, an empty answer included.
    if (!isMore(console.readPromptedLine("(M)ore or (E)nd "))) return;
    tracer.traceAllLevels(layout, surface);
  }
}

}  // namespace gridlevs
