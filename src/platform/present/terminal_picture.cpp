/*
 * Turns what the terminal reports about its size into a fit, then hands out pixels for it.
 * update() keeps only a pointer to the raster, so that raster must stay alive until the last
 * pixels() call of the frame, and scaling waits for the first one.
 */
#include "platform/present/terminal_picture.h"

#include <algorithm>

namespace gridlevs {

PictureFit fitToTerminal(const TerminalSize& size, PixelSize cell, PixelSize limit) {
  PixelSize area;
  if (cell.known() && size.columns > 0 && size.rows > 1) {
    area = {cell.width * size.columns, cell.height * (size.rows - 1)};
  } else if (size.pixels.known() && size.rows > 1) {
    // Without a cell size the last row's height is estimated: 480 pixels in 25 rows leave 480 - 19
    // = 461.
    area = {size.pixels.width, size.pixels.height - size.pixels.height / size.rows};
  }
  if (!area.known()) area = {Raster::kWidth, Raster::kHeight};
  if (limit.known()) {
    area = {std::min(area.width, limit.width), std::min(area.height, limit.height)};
  }
  return fitPicture(area.width, area.height);
}

bool TerminalPicture::update(const Raster& raster, const PictureFit& fit) {
  const bool changed = first_ || fit != fit_;
  first_ = false;
  fit_ = fit;
  raster_ = &raster;
  scaledReady_ = false;
  return changed;
}

const std::uint8_t* TerminalPicture::pixels() {
  if (fit_.factor == 1) return raster_->pixels.data();
  if (!scaledReady_) scalePicture(*raster_, fit_.width, fit_.height, scaled_);
  scaledReady_ = true;
  return scaled_.pixels.data();
}

}  // namespace gridlevs
