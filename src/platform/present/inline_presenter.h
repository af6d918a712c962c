// Plot mode as an inline image (OSC 1337, base64 PNG) in terminals that speak that protocol and
// not kitty's: iTerm2, WezTerm, VS Code's terminal, mintty. The picture has the size that fits
// the terminal, at the top left of the alternate screen (terminal_image_presenter.h: the frames
// round it).
//
// Sends: the image as ESC[H, then
// ESC]1337;File=inline=1;size=N;width=Wpx;height=Hpx;preserveAspectRatio=0:<base64 PNG>BEL.
#pragma once

#include <string>

#include "platform/present/terminal_image_presenter.h"

namespace gridlevs {

// Appends the OSC 1337 sequence that shows `pixels` (width x height colour numbers) at the
// cursor, one image pixel per screen pixel.
void appendInlineImage(const std::uint8_t* pixels, int width, int height, std::string& out);

// Whether the terminal's own variables name one that shows inline images: TERM_PROGRAM
// iTerm.app, WezTerm, vscode or mintty, or LC_TERMINAL iTerm2.
bool inlineImagesFromEnvironment();

class InlinePresenter final : public TerminalImagePresenter {
 public:
  // `cell` is the size of a text cell in pixels (0 x 0 when unknown).
  explicit InlinePresenter(TerminalOutput output, PixelSize cell = {});

 private:
  void appendImage(TerminalPicture& picture, std::string& out) override;
};

}  // namespace gridlevs
