#include "platform/present/sixel_presenter.h"

#include "platform/present/sixel_encoder.h"

namespace gridlevs {

SixelPresenter::SixelPresenter(TerminalOutput output, PixelSize cell)
    : TerminalImagePresenter(std::move(output), cell, "\x1b[?80h", "\x1b[?80l") {}

void SixelPresenter::appendImage(TerminalPicture& picture, std::string& out) {
  // Doubled, the encoder repeats the picture's own pixels: no doubled copy is needed.
  if (picture.fit().factor == 2) {
    appendSixel(picture.raster().pixels.data(), Raster::kWidth, Raster::kHeight, 2, out);
  } else {
    appendSixel(picture.pixels(), picture.width(), picture.height(), out);
  }
}

}  // namespace gridlevs
