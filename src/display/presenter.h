// How the plot-mode picture reaches the user: a terminal's graphics, symbols, a window, nothing.
#pragma once

#include "display/raster.h"

namespace gridlevs {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Plot mode begins. Returns false when the picture cannot be shown here; the display then
  // refuses plot mode with error 5.
  virtual bool begin() = 0;
  // Shows the picture; `changed` holds the rows that changed since the last call (all rows on
  // the first call after begin). Called before every input wait, only when something changed.
  virtual void present(const Raster& raster, RowSpan changed) = 0;
  // Plot mode ends: remove what begin and present put up.
  virtual void end() = 0;
};

}  // namespace gridlevs
