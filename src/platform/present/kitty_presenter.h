// Plot mode as one image in a terminal that speaks the kitty graphics protocol
// (terminal_image_presenter.h: the frames round it).
//
// Sends: the image as ESC[H and
// ESC_Ga=T,f=100,i=1,p=1,q=2,C=1,m=1;<base64 PNG chunk>ESC\ followed by ESC_Gm=1;<chunk>ESC\ ...
// with m=0 on the last chunk; on leaving, ESC_Ga=d,d=I,i=1,q=2ESC\ (the image deleted).
#pragma once

#include <string>

#include "platform/present/terminal_image_presenter.h"

namespace gridlevs {

inline constexpr std::size_t kKittyChunk = 4096;  // base64 characters per escape sequence

// Appends the escape sequences that put `raster` on the screen as image 1, placement 1, at the
// cursor, at its own pixel size; a new frame replaces the last.
void appendKittyFrame(const Raster& raster, std::string& out);
// The same for a picture of any size: `pixels` holds width x height colour numbers, row-major.
void appendKittyFrame(const std::uint8_t* pixels, int width, int height, std::string& out);

class KittyPresenter final : public TerminalImagePresenter {
 public:
  // `cell` is the size of a text cell in pixels (0 x 0 when unknown).
  explicit KittyPresenter(TerminalOutput output, PixelSize cell = {});

 private:
  void appendImage(TerminalPicture& picture, std::string& out) override;
};

}  // namespace gridlevs
