#include "platform/present/terminal_image_presenter.h"

namespace gridlevs {

namespace {

constexpr std::string_view kMainScreen = "\x1b[?1049l";

}  // namespace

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
  const bool newSize = picture_.update(raster, fitToTerminal(size, cell_));
  const bool fresh = !shown_ || again;
  frame_.clear();
  if (fresh) {
    frame_ += "\x1b[?1049h";
    frame_ += modes_;
  }
  frame_ += "\x1b[?25l";
  if (newSize && !fresh) frame_ += "\x1b[2J";  // what the last size showed goes
  shown_ = true;
  appendImage(picture_, frame_);
  output_.write(frame_);
}

void TerminalImagePresenter::end() {
  if (!shown_) return;
  shown_ = false;
  std::string bytes(leave_);
  bytes += "\x1b[?25h";
  bytes += kMainScreen;
  output_.write(bytes);
}

}  // namespace gridlevs
