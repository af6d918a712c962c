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
  output_.addRestore("\x1b[?80l");
  return true;
}

void SixelPresenter::present(const Raster& raster, RowSpan /*changed*/) {
  // The first frame sets the modes and clears the text screen: by then the text mode's last
  // bytes are out. The cursor is hidden in every frame, whatever else was written meanwhile.
  frame_ = shown_ ? "\x1b[?25l" : "\x1b[?80h\x1b[?25l\x1b[2J";
  shown_ = true;
  appendSixel(raster, frame_);
  output_.write(frame_);
}

void SixelPresenter::end() {
  if (!shown_) return;
  shown_ = false;
  output_.write("\x1b[?80l\x1b[?25h");
}

}  // namespace gridlevs
