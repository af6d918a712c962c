// Plot mode as one image in a terminal that shows pixels, at the size that fits the terminal
// (terminal_picture.h); a new size clears the screen first. What differs between the protocols
// is the image's encoding and a few bytes of their own round the frames.
//
// Sends: with the first frame (and the first after a stop) ESC[?1049h (the alternate screen)
// and the protocol's modes; with every frame ESC[?25l (the terminal's cursor would overwrite
// pixels), ESC[2J when the size changed since the last frame, then the image; at the end the
// protocol's leaving bytes, ESC[?25h and ESC[?1049l (the main screen with its text as before).
// The leaving bytes and ESC[?1049l are also the restore on every way out.
#pragma once

#include <string>
#include <string_view>

#include "display/presenter.h"
#include "platform/present/terminal_picture.h"
#include "platform/terminal/terminal_output.h"

namespace gridlevs {

class TerminalImagePresenter : public Presenter {
 public:
  bool begin() final;
  void present(const Raster& raster, RowSpan changed) final;
  void presentAgain(const Raster& raster) final;
  void end() final;

 protected:
  // `cell` is the size of a text cell in pixels (0 x 0 when unknown); `modes` follow the
  // alternate screen in a first frame, `leave` comes first at the end and in the restore;
  // `limit` is the largest image the terminal shows (0 x 0: no limit).
  TerminalImagePresenter(TerminalOutput output, PixelSize cell, std::string_view modes,
                         std::string_view leave, PixelSize limit = {})
      : output_(std::move(output)), cell_(cell), limit_(limit), modes_(modes), leave_(leave) {}

  // Appends the bytes that show `picture` (at its fit, ready) at the top left.
  virtual void appendImage(TerminalPicture& picture, std::string& out) = 0;

 private:
  void show(const Raster& raster, bool again);

  TerminalOutput output_;
  PixelSize cell_;
  PixelSize limit_;
  std::string_view modes_;
  std::string_view leave_;
  TerminalPicture picture_;
  std::string frame_;
  bool shown_ = false;
};

}  // namespace gridlevs
