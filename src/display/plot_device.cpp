/*
 * The fallback merge passes a mask's pixels one at a time to plotPixel, so the device's own
 * clipping applies.
 */
#include "display/plot_device.h"

#include "display/pixel_mask.h"

namespace gridlevs {

void PlotDevice::mergePixelMask(const PixelMask& mask, int colour) {
  const RowSpan rows = mask.rows();
  for (int y = rows.first; y < rows.last; ++y) {
    mask.forEachInRow(y, [&](int x) {
      plotPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), colour);
    });
  }
}

}  // namespace gridlevs
