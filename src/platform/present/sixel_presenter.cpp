#include "platform/present/sixel_presenter.h"

#include "platform/present/sixel_encoder.h"

namespace gridlevs {

bool SixelPresenter::fits(const TerminalSize& size, PixelSize cell) {
  if (!cell.known() || size.columns <= 0 || size.rows <= 0) return true;
  return cell.width * size.columns >= Raster::kWidth &&
         cell.height * size.rows >= Raster::kHeight + cell.height;
}

bool SixelPresenter::begin() {
  if (!output_.write) return false;
  if (output_.size && !fits(output_.size(), cell_)) return false;
  output_.addRestore("\x1b[?80l\x1b[?1049l");
  return true;
}

void SixelPresenter::present(const Raster& raster, RowSpan /*changed*/) {
  show(raster, false);
}

void SixelPresenter::presentAgain(const Raster& raster) {
  show(raster, true);
}

void SixelPresenter::show(const Raster& raster, bool again) {
  // The first frame goes to the alternate screen and sets the modes: by then the text mode's
  // last bytes are out; so does the first after a stop, whose restore undid them. The cursor is
  // hidden in every frame, whatever else was written meanwhile.
  frame_ = shown_ && !again ? "\x1b[?25l" : "\x1b[?1049h\x1b[?80h\x1b[?25l";
  shown_ = true;
  appendSixel(raster, frame_);
  output_.write(frame_);
}

void SixelPresenter::end() {
  if (!shown_) return;
  shown_ = false;
  output_.write("\x1b[?80l\x1b[?25h\x1b[?1049l");
}

}  // namespace gridlevs
