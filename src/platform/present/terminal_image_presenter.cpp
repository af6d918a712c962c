#include "platform/present/terminal_image_presenter.h"
#include "platform/terminal/sequences.h"

namespace gridlevs {

bool TerminalImagePresenter::begin() {
  if (!output_.write) return false;
  std::string restore(leave_);
  restore += kMainScreen;
  output_.addRestore(restore);
  return true;
}

void TerminalImagePresenter::present(const Raster& raster, RowSpan /*changed*/) {
  show(raster, false);
}

void TerminalImagePresenter::presentAgain(const Raster& raster) {
  show(raster, true);
}

void TerminalImagePresenter::show(const Raster& raster, bool again) {
  // The first frame goes to the alternate screen and sets the modes: by then the text mode's
  // last bytes are out; so does the first after a stop, whose restore undid them. The cursor is
  // hidden in every frame, whatever else was written meanwhile.
  const TerminalSize size = output_.size ? output_.size() : TerminalSize{};
  const bool newSize = picture_.update(raster, fitToTerminal(size, cell_, limit_));
  const bool fresh = !shown_ || again;
  frame_.clear();
  if (fresh) {
    frame_ += kAlternateScreen;
    frame_ += modes_;
  }
  frame_ += kHideCursor;
  if (newSize && !fresh) frame_ += kClearScreen;  // what the last size showed goes
  shown_ = true;
  appendImage(picture_, frame_);
  output_.write(frame_);
}

void TerminalImagePresenter::end() {
  if (!shown_) return;
  shown_ = false;
  std::string bytes(leave_);
  bytes += kShowCursor;
  bytes += kMainScreen;
  output_.write(bytes);
}

}  // namespace gridlevs
