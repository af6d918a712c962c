/*
 * Fits the grid to the plotting area and draws the frame and tick crosses from that fit. The
 * layout has to be computed first, because the drawing takes its scale, origin and far corner from
 * it. Intermediate sums are formed in extended precision and rounded to single where they are
 * stored.
 */
#include "contour/plot_layout.h"

#include "base/arithmetic.h"

namespace gridlevs {

namespace {

constexpr Extended kAreaWidth = 240;
constexpr Extended kAreaHeight = 180;
constexpr int kTickSpacing = 10;
constexpr Extended kArm = 5;  // half the width of a cross, in world units

}  // namespace

PlotLayout computeLayout(float rows, float cols) {
  PlotLayout layout;
  const float sx = toSingle(divide(kAreaWidth, static_cast<Extended>(cols) - 1));
  const float sy = toSingle(divide(kAreaHeight, static_cast<Extended>(rows) - 1));
  // The smaller scale fits both directions: 61 columns and 31 rows give 4 and 6, so 4 is taken and
  // the map ends at x 245, y 125.
  layout.scale = sx <= sy ? sx : sy;
  layout.xMax = toSingle((static_cast<Extended>(cols) - 1) * layout.scale + layout.originX);
  layout.yMax = toSingle((static_cast<Extended>(rows) - 1) * layout.scale + layout.originY);
  return layout;
}

void drawFrameAndTicks(const PlotLayout& layout, float rows, float cols, PenSurface& surface) {
  surface.drawBox(layout.originX, layout.originY, layout.xMax, layout.yMax, frameColour);

  // Real-valued loops: bounds taken once, tested before the first pass, inclusive.
  const float lastColumn = toSingle(static_cast<Extended>(cols) - kTickSpacing);
  // With 25 rows the limit is 15, so only row 10 gets crosses; below 20 rows there are none.
  const float lastRow = toSingle(static_cast<Extended>(rows) - kTickSpacing);
  for (float j = kTickSpacing; j <= lastColumn;
       j = toSingle(static_cast<Extended>(j) + kTickSpacing)) {
    for (float i = kTickSpacing; i <= lastRow;
         i = toSingle(static_cast<Extended>(i) + kTickSpacing)) {
      const float xt = toSingle(static_cast<Extended>(layout.scale) * j + layout.originX);
      const float yt = toSingle(static_cast<Extended>(layout.scale) * i + layout.originY);
      surface.drawLine(toSingle(xt - kArm), yt, toSingle(xt + kArm), yt, frameColour);
      surface.drawLine(xt, toSingle(yt - kArm), xt, toSingle(yt + kArm), frameColour);
    }
  }
}

}  // namespace gridlevs
