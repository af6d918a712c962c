#include "platform/present/sixel_presenter.h"

#include "platform/present/sixel_encoder.h"
#include "platform/terminal/sequences.h"

namespace gridlevs {

SixelPresenter::SixelPresenter(TerminalOutput output, PixelSize cell, PixelSize limit)
    : TerminalImagePresenter(std::move(output), cell, kSixelScrollingOff, kSixelScrollingOn,
                             limit.known() ? limit : kDefaultLimit) {}

void SixelPresenter::appendImage(TerminalPicture& picture, std::string& out) {
  // Doubled, the encoder repeats the picture's own pixels: no doubled copy is needed.
  if (picture.fit().factor == 2) {
    appendSixel(picture.raster().pixels.data(), Raster::kWidth, Raster::kHeight, 2, out);
  } else {
    appendSixel(picture.pixels(), picture.width(), picture.height(), out);
  }
}

}  // namespace gridlevs
