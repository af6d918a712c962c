#include "display/plot_device.h"

#include "display/pixel_mask.h"

namespace gridlevs {

void PlotDevice::mergePixelMask(const PixelMask& mask, int colour) {
  const RowSpan rows = mask.rows();
  for (int y = rows.first; y < rows.last; ++y) {
    for (int x = 0; x < mask.width(); ++x) {
      if (mask.at(x, y))
        plotPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), colour);
    }
  }
}

}  // namespace gridlevs
