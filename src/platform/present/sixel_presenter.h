// Plot mode as a sixel image at the top left of a terminal that shows sixel graphics, at the
// size that fits the terminal (terminal_picture.h); a new size clears the screen first.
//
// Sends: with the first frame (and the first after a stop) ESC[?1049h (the alternate screen) and
// ESC[?80h (sixel scrolling off: the image sits at the top left and is clipped, never
// scrolled); with every frame ESC[?25l (the terminal's cursor would overwrite pixels) and the
// image of sixel_encoder.h; at the end ESC[?80l ESC[?25h ESC[?1049l (the main screen with its
// text as before).
#pragma once

#include <string>

#include "display/presenter.h"
#include "platform/present/terminal_picture.h"
#include "platform/terminal/terminal_output.h"

namespace gridlevs {

class SixelPresenter final : public Presenter {
 public:
  // `cell` is the size of a text cell in pixels (0 x 0 when unknown).
  SixelPresenter(TerminalOutput output, PixelSize cell) : output_(std::move(output)), cell_(cell) {}

  bool begin() override;
  void present(const Raster& raster, RowSpan changed) override;
  void presentAgain(const Raster& raster) override;
  void end() override;

 private:
  void show(const Raster& raster, bool again);

  TerminalOutput output_;
  PixelSize cell_;
  TerminalPicture picture_;
  std::string frame_;
  bool shown_ = false;
};

}  // namespace gridlevs
