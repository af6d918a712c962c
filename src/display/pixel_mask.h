// A private picture of pixels in one colour: points and lines drawn into it as a pixel device
// would draw them (clipped to the device's extent, rasterised the same way), for merging onto
// the device later in one go. Drawing many lines this way costs no call through the device per
// line, and pictures drawn apart (by several threads) merge into their union.
#pragma once

#include <algorithm>
#include <bit>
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
        wordsPerRow_((std::max(width_, 0) + kWordBits - 1) / kWordBits),
        clip_{0, 0, extent.maxX, extent.maxY},
        words_(static_cast<std::size_t>(wordsPerRow_) *
               static_cast<std::size_t>(std::max(height_, 0))) {}

  int width() const { return width_; }
  int height() const { return height_; }
  // The rows that hold set pixels.
  RowSpan rows() const { return rows_; }
  bool at(int x, int y) const { return (words_[word(x, y)] >> bit(x) & 1) != 0; }
  // Calls fn(x) for each set pixel of row y, from the left.
  template <typename Fn>
  void forEachInRow(int y, Fn&& fn) const {
    const std::uint64_t* row = &words_[word(0, y)];
    for (int w = 0; w < wordsPerRow_; ++w) {
      for (std::uint64_t bits = row[w]; bits != 0; bits &= bits - 1) {
        fn(w * kWordBits + std::countr_zero(bits));
      }
    }
  }

  // As PlotDevice::plotPixel.
  void plotPixel(int x, int y) {
    if (!inside(x, y)) return;
    set(x, y);
    rows_.include(y);
  }
  // As PlotDevice::drawPixelLine; a line with both ends inside needs no clipping, and one whose
  // ends are next to each other is those two pixels.
  void drawPixelLine(int ax, int ay, int bx, int by) {
    if (ax - bx + 1u <= 2u && ay - by + 1u <= 2u && inside(ax, ay) && inside(bx, by)) {
      set(ax, ay);
      set(bx, by);
      rows_.includeRows(std::min(ay, by), std::max(ay, by) + 1);
      return;
    }
    drawLongLine(ax, ay, bx, by);
  }

  // Whether every pixel of the mask in columns xFirst ... xLast and rows yFirst ... yLast (the
  // part of that box which lies on the mask) is set; true where none of it does.
  bool allSet(int xFirst, int xLast, int yFirst, int yLast) const {
    xFirst = std::max(xFirst, 0);
    xLast = std::min(xLast, width_ - 1);
    yFirst = std::max(yFirst, 0);
    yLast = std::min(yLast, height_ - 1);
    if (xFirst > xLast || yFirst > yLast) return true;
    const std::size_t firstWord = static_cast<unsigned>(xFirst) / kWordBits;
    const std::size_t lastWord = static_cast<unsigned>(xLast) / kWordBits;
    const std::uint64_t firstBits = ~std::uint64_t{0} << bit(xFirst);
    const std::uint64_t lastBits = ~std::uint64_t{0} >> (kWordBits - 1 - bit(xLast));
    for (int y = yFirst; y <= yLast; ++y) {
      const std::uint64_t* row = &words_[word(0, y)];
      if (firstWord == lastWord) {
        const std::uint64_t bits = firstBits & lastBits;
        if ((row[firstWord] & bits) != bits) return false;
        continue;
      }
      if ((row[firstWord] & firstBits) != firstBits) return false;
      for (std::size_t w = firstWord + 1; w < lastWord; ++w) {
        if (row[w] != ~std::uint64_t{0}) return false;
      }
      if ((row[lastWord] & lastBits) != lastBits) return false;
    }
    return true;
  }

  // Merges another mask of the same extent into this one.
  void include(const PixelMask& other) {
    if (other.rows_.empty()) return;
    const std::size_t first = word(0, other.rows_.first);
    const std::size_t end = word(0, other.rows_.last);
    for (std::size_t w = first; w < end; ++w) words_[w] |= other.words_[w];
    rows_.includeRows(other.rows_.first, other.rows_.last);
  }

 private:
  // One bit a pixel: a whole mask is 38 KB, cheap to clear, to merge and to keep per thread.
  static constexpr int kWordBits = 64;

  struct Sink {
    PixelMask& mask;
    void pixel(int x, int y) { mask.set(x, y); }
    void row(int y, int xFirst, int xLast) {
      for (int x = xFirst; x <= xLast;) {
        const int first = static_cast<int>(bit(x));
        const int count = std::min(kWordBits - first, xLast - x + 1);
        const std::uint64_t bits =
            count == kWordBits ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1) << first;
        mask.words_[mask.word(x, y)] |= bits;
        x += count;
      }
    }
    void column(int x, int yFirst, int yLast) {
      for (int y = yFirst; y <= yLast; ++y) mask.set(x, y);
    }
  };

  // Any other line, out of line: the short ones above are most of a map's.
  [[gnu::noinline]] void drawLongLine(int ax, int ay, int bx, int by) {
    LineEnds line{{ax, ay}, {bx, by}};
    if (!(inside(ax, ay) && inside(bx, by)) && !clipLine(clip_, line)) return;
    Sink sink{*this};
    rasteriseLine(line, sink);
    rows_.includeRows(std::min(line.a.y, line.b.y), std::max(line.a.y, line.b.y) + 1);
  }

  bool inside(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height_);
  }
  std::size_t word(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(wordsPerRow_) +
           static_cast<std::size_t>(static_cast<unsigned>(x) / kWordBits);
  }
  static unsigned bit(int x) { return static_cast<unsigned>(x) % kWordBits; }
  void set(int x, int y) { words_[word(x, y)] |= std::uint64_t{1} << bit(x); }

  int width_;
  int height_;
  int wordsPerRow_;
  ClipRect clip_;
  std::vector<std::uint64_t> words_;
  RowSpan rows_;
};

}  // namespace gridlevs
