// Plot mode as a sixel image at the top left of a terminal that shows sixel graphics
// (terminal_image_presenter.h: the frames round it), never larger than the terminal's limit:
// the one it answered to the probe's question, else 640 x 480 (within every sixel terminal's
// default; xterm's is 1000 x 1000, and a larger image shows nothing there at all).
//
// Sends: with the first frame (and the first after a stop) ESC[?80h (sixel scrolling off: the
// image sits at the top left and is clipped, never scrolled); with every frame the image of
// sixel_encoder.h; on leaving, ESC[?80l.
#pragma once

#include <string>

#include "platform/present/terminal_image_presenter.h"

namespace gridlevs {

class SixelPresenter final : public TerminalImagePresenter {
 public:
  // `cell` is the size of a text cell in pixels (0 x 0 when unknown); `limit` the largest
  // image the terminal answered (0 x 0: none answered).
  SixelPresenter(TerminalOutput output, PixelSize cell, PixelSize limit = {});

  // The limit an unanswered question leaves.
  static constexpr PixelSize kDefaultLimit{640, 480};

 private:
  void appendImage(TerminalPicture& picture, std::string& out) override;
};

}  // namespace gridlevs
