// A private picture of pixels in one colour: points and lines drawn into it as a pixel device
// would draw them (clipped to the device's extent, rasterised the same way), for merging onto
// the device later in one go. Drawing many lines this way costs no call through the device per
// line, and pictures drawn apart (by several threads) merge into their union.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/pixel_line.h"
#include "display/plot_device.h"
#include "display/raster.h"

namespace gridlevs {

class PixelMask {
 public:
  explicit PixelMask(PixelExtent extent)
      : width_(extent.maxX + 1),
        height_(extent.maxY + 1),
        clip_{0, 0, extent.maxX, extent.maxY},
        pixels_(static_cast<std::size_t>(std::max(width_, 0)) *
                static_cast<std::size_t>(std::max(height_, 0))) {}

  int width() const { return width_; }
  int height() const { return height_; }
  // The rows that hold set pixels.
  RowSpan rows() const { return rows_; }
  bool at(int x, int y) const { return pixels_[index(x, y)] != 0; }
  const std::uint8_t* row(int y) const { return &pixels_[index(0, y)]; }

  // As PlotDevice::plotPixel.
  void plotPixel(int x, int y) {
    if (!inside(x, y)) return;
    pixels_[index(x, y)] = 1;
    rows_.include(y);
  }
  // As PlotDevice::drawPixelLine; a line with both ends inside needs no clipping, and one whose
  // ends are next to each other is those two pixels.
  void drawPixelLine(int ax, int ay, int bx, int by) {
    if (ax - bx + 1u <= 2u && ay - by + 1u <= 2u && inside(ax, ay) && inside(bx, by)) {
      pixels_[index(ax, ay)] = 1;
      pixels_[index(bx, by)] = 1;
      rows_.includeRows(std::min(ay, by), std::max(ay, by) + 1);
      return;
    }
    LineEnds line{{ax, ay}, {bx, by}};
    if (!(inside(ax, ay) && inside(bx, by)) && !clipLine(clip_, line)) return;
    Sink sink{*this};
    rasteriseLine(line, sink);
    rows_.includeRows(std::min(line.a.y, line.b.y), std::max(line.a.y, line.b.y) + 1);
  }

  // Merges another mask of the same extent into this one.
  void include(const PixelMask& other) {
    if (other.rows_.empty()) return;
    for (int y = other.rows_.first; y < other.rows_.last; ++y) {
      std::uint8_t* to = &pixels_[index(0, y)];
      const std::uint8_t* from = other.row(y);
      for (int x = 0; x < width_; ++x) to[x] |= from[x];
    }
    rows_.includeRows(other.rows_.first, other.rows_.last);
  }

 private:
  struct Sink {
    PixelMask& mask;
    void pixel(int x, int y) { mask.pixels_[mask.index(x, y)] = 1; }
    void row(int y, int xFirst, int xLast) {
      std::fill_n(&mask.pixels_[mask.index(xFirst, y)], xLast - xFirst + 1, std::uint8_t{1});
    }
    void column(int x, int yFirst, int yLast) {
      for (int y = yFirst; y <= yLast; ++y) mask.pixels_[mask.index(x, y)] = 1;
    }
  };

  bool inside(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height_);
  }
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  ClipRect clip_;
  std::vector<std::uint8_t> pixels_;
  RowSpan rows_;
};

}  // namespace gridlevs
