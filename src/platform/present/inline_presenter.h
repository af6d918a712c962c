// Plot mode as an inline image (OSC 1337, base64 PNG) in terminals that speak that protocol and
// not kitty's: iTerm2, WezTerm, VS Code's terminal, mintty. The picture has the size that fits
// the terminal (terminal_picture.h), at the top left of the alternate screen.
//
// Sends: with the first frame (and the first after a stop) ESC[?1049h; per frame ESC[?25l
// (ESC[2J too when the size changed), ESC[H, then
// ESC]1337;File=inline=1;size=N;width=Wpx;height=Hpx;preserveAspectRatio=0:<base64 PNG>BEL;
// at the end ESC[?25h ESC[?1049l (the main screen with its text as before).
#pragma once

#include <string>

#include "display/presenter.h"
#include "platform/present/terminal_picture.h"
#include "platform/terminal/terminal_output.h"

namespace gridlevs {

// Appends the OSC 1337 sequence that shows `pixels` (width x height colour numbers) at the
// cursor, one image pixel per screen pixel.
void appendInlineImage(const std::uint8_t* pixels, int width, int height, std::string& out);

// Whether the terminal's own variables name one that shows inline images: TERM_PROGRAM
// iTerm.app, WezTerm, vscode or mintty, or LC_TERMINAL iTerm2.
bool inlineImagesFromEnvironment();

class InlinePresenter final : public Presenter {
 public:
  // `cell` is the size of a text cell in pixels (0 x 0 when unknown).
  explicit InlinePresenter(TerminalOutput output, PixelSize cell = {})
      : output_(std::move(output)), cell_(cell) {}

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
