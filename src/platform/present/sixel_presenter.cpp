#include "platform/present/sixel_presenter.h"

#include "platform/present/sixel_encoder.h"

namespace gridlevs {

bool SixelPresenter::begin() {
  if (!output_.write) return false;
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
  const TerminalSize size = output_.size ? output_.size() : TerminalSize{};
  const bool newSize = picture_.update(raster, fitToTerminal(size, cell_));
  const bool fresh = !shown_ || again;
  frame_ = fresh ? "\x1b[?1049h\x1b[?80h\x1b[?25l" : "\x1b[?25l";
  if (newSize && !fresh) frame_ += "\x1b[2J";  // what the last size showed goes
  shown_ = true;
  if (picture_.fit().factor == 2) {
    appendSixel(raster.pixels.data(), Raster::kWidth, Raster::kHeight, 2, frame_);
  } else {
    appendSixel(picture_.pixels(), picture_.width(), picture_.height(), frame_);
  }
  output_.write(frame_);
}

void SixelPresenter::end() {
  if (!shown_) return;
  shown_ = false;
  output_.write("\x1b[?80l\x1b[?25h\x1b[?1049l");
}

}  // namespace gridlevs
