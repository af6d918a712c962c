// How the plot-mode picture reaches the user: a terminal's graphics, symbols, a window, nothing.
#pragma once

#include "display/cell_display.h"
#include "display/raster.h"

namespace gridlevs {

// The console's input cursor as plot mode shows it: drawn into the raster by inversion, in the
// 1-based cell (row, column), while `shown`.
struct InputCursor {
  bool shown = false;
  int row = 0;
  int column = 0;
  CursorShape shape = CursorShape::kOverwrite;

  friend bool operator==(const InputCursor&, const InputCursor&) = default;
};

class Presenter {
 public:
  virtual ~Presenter() = default;

  // Plot mode begins. Returns false when the picture cannot be shown here; the display then
  // refuses plot mode with error 5.
  virtual bool begin() = 0;
  // Shows the picture; `changed` holds the rows that changed since the last call (all rows on
  // the first call after begin). Called before every input wait, only when something changed.
  virtual void present(const Raster& raster, RowSpan changed) = 0;
  // The picture was lost from view (the terminal was used by another program meanwhile, or it
  // changed size): show all of it again, as on the first call.
  virtual void presentAgain(const Raster& raster) { present(raster, {0, Raster::kHeight}); }
  // Where the input cursor is, told before each present: a presenter that shows the console's
  // text as text of its own puts a cursor of its own there.
  virtual void noteCursor(const InputCursor& /*cursor*/) {}
  // Plot mode ends: remove what begin and present put up.
  virtual void end() = 0;
};

}  // namespace gridlevs
