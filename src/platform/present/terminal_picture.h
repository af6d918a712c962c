// The picture as a pixel-capable terminal shows it: at 1x where the terminal's pixel area holds
// 640 x 480, doubled where it holds twice that, else scaled down to fit (every pixel that is not
// background kept, picture_scale.h). The area is the text cells' pixels less the last row, where
// the cursor stands; one that no answer tells is taken to hold the picture at 1x. A terminal that
// limits the size of its images (sixel) has the area cut to that limit as well.
#pragma once

#include <cstdint>

#include "display/raster.h"
#include "platform/shared/picture_scale.h"
#include "platform/terminal/terminal_output.h"

namespace gridlevs {

// The fit for a terminal of `size` whose cells are `cell` pixels (0 x 0 when unknown), showing
// images of at most `limit` (0 x 0: no limit).
PictureFit fitToTerminal(const TerminalSize& size, PixelSize cell, PixelSize limit = {});

class TerminalPicture {
 public:
  // Makes the picture of `raster` for `fit`; true when the fit differs from the last call's
  // (what was shown before may stand out round the new picture: clear first).
  bool update(const Raster& raster, const PictureFit& fit);

  // The picture at the fit's size (doubled when first asked for it).
  const std::uint8_t* pixels();
  int width() const { return fit_.width; }
  int height() const { return fit_.height; }
  const PictureFit& fit() const { return fit_; }
  const Raster& raster() const { return *raster_; }

 private:
  PictureFit fit_;
  bool first_ = true;
  bool scaledReady_ = false;
  const Raster* raster_ = nullptr;
  ScaledPicture scaled_;
};

}  // namespace gridlevs
