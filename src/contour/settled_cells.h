// Cells whose remaining levels change nothing in a mask: once every pixel a cell's lines can
// reach is set and no formula of the cell can raise error 6 for any remaining level, tracing
// it again only moves the pen, so the tracer skips it and works out the pen alone where the
// pen is looked at.
//
// Why a skipped crossing leaves the mask as tracing it would. Tracing cell (i, j) at a level
// draws two passes; each starts with a set point and joins its further points by lines, never
// to a point outside the pass. A point of pass A lies on scan row k (pixel row Y[k] from the
// row's table) at column mapX(coordinate(u)), u in [0, 1] (or -0); pass B alike with the
// column's table and mapY. coordinate(t) = store(store(scale * t + offset) + origin) is a
// chain of roundings of sums and of products by constants (scale * t is exact in extended),
// each monotone, and mapX / mapY round (x - left) * scaleX and (top - y) * scaleY the same
// way: so the pixel of u lies between the pixels of u = 0 and u = 1, which the tables hold
// (kScan starts at 0 and ends at 1; -0 gives the pixel of 0, as zeros of either sign give the
// same sums but for the sign of a zero, and a zero's pixel is 0). Every point lies in the box
// of the table pixels at 0 and 1 of the cell's row and column. A line's pixels lie in the box
// of its ends: clipping moves an end towards the other end along the line onto an edge the
// line crosses, rounding between the two ends' coordinates, and the rasteriser steps each
// coordinate monotonically from one end and at most as far as the other (its minor steps m_k
// after k steps keep m_k <= minor * k / major + 3/4, so at most `minor` in all). The mask
// keeps only pixels on it. So with every pixel of box and mask set, the words stay the same,
// and so do the rows it records: each pixel set so far had its row recorded, and a line
// records only rows of pixels it sets.
//
// Why no error can arise. Error 6 comes from a stored result beyond the single range: the
// coefficients (cell.overflows), the divisors (none where divisorsExact holds for both passes:
// exact and below FLT_MAX), the quotients, and the coordinates. The tables hold no NaN, so
// the scan coordinates are read, not worked out, and coordinate(0) and coordinate(1) were
// stored in range: by monotony every coordinate(u) between them stays in range. A quotient is
// the extended ((L - b) - e * s) / d, e = dy or dx, d one of the pass's non-zero divisors
// (which do not depend on the level); its magnitude is at most (|L| + |b| + |e|) / |d| times
// (1 + 2^-63)^3. Every remaining level L of the tracing lies between the current level and
// levelHigh. With that bound, worked out in double (each rounding within 2^-52), below
// 2^127 every stored quotient is below FLT_MAX. Nothing else in the tracing of a cell raises.
//
// The pen. A skipped crossing would move the pen to its last point (if it has one), so the
// crossings skipped since the last point drawn are kept (all of the current level: they are
// worked out at the end of each level) and traced again, newest first, until one draws, where
// the pen is looked at: at the end of each level (before the poll, which may stop the tracing)
// and where an error stops it before the crossing that raises drew a point. Those retraced
// cells draw nothing new, by the argument above, and raise nothing. An error raised at a later
// cell is raised at the same place, with the same mask and pen, as without skipping.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "contour/cell_index.h"
#include "contour/cell_places.h"
#include "display/pixel_mask.h"
#include "grid/grid.h"

namespace gridlevs::tracing {

// The proofs that no formula of the cell raises for any level from `level` to levelHigh
// (see above).
inline bool quietCell(const TracedCell& cell, const CellPlace& place, float level,
                      float levelHigh) {
  if (cell.overflows || !cell.divisorsExactA || !cell.divisorsExactB) return false;
  for (std::size_t k = 0; k < kScan.size(); ++k) {
    if (std::isnan(place.rowY[k]) || std::isnan(place.columnX[k])) return false;
  }
  const double levels =
      std::max(std::abs(static_cast<double>(level)), std::abs(static_cast<double>(levelHigh)));
  const double base = levels + std::abs(static_cast<double>(cell.b));
  // Both passes: divisors dxy * s + c, numerators' terms e * s.
  for (const auto& [c, e] : {std::pair{cell.dx, cell.dy}, std::pair{cell.dy, cell.dx}}) {
    const double numerator = base + std::abs(static_cast<double>(e));
    for (const float s : kScan) {
      const auto d = static_cast<float>(static_cast<double>(cell.dxy) * s + c);
      if (d == 0) continue;
      if (!(numerator < 0x1p127 * std::abs(static_cast<double>(d)))) return false;
    }
  }
  return true;
}

class SettledCells {
 public:
  explicit SettledCells(std::size_t cells) : settled_((cells + 63) / 64), refused_(settled_) {}

  bool settled(std::int32_t cell) const { return test(settled_, cell); }

  // After the cell was traced at `level`: settles it where the mask's pixels in its box are all
  // set and its proofs hold for every level up to levelHigh (else, where the proofs fail, it is
  // never looked at again).
  void consider(std::int32_t number, const TracedCell& cell, const CellPlace& place, float level,
                float levelHigh, const PixelMask& mask) {
    if (test(refused_, number)) return;
    if (place.rowPixelY == nullptr || place.columnPixelX == nullptr) {
      mark(refused_, number);
      return;
    }
    const ScanPixels& x = *place.columnPixelX;
    const ScanPixels& y = *place.rowPixelY;
    if (x.front() == kNoPixel || x.back() == kNoPixel || y.front() == kNoPixel ||
        y.back() == kNoPixel) {
      mark(refused_, number);
      return;
    }
    if (!mask.allSet(std::min(x.front(), x.back()), std::max(x.front(), x.back()),
                     std::min(y.front(), y.back()), std::max(y.front(), y.back()))) {
      return;
    }
    mark(quietCell(cell, place, level, levelHigh) ? settled_ : refused_, number);
  }

  // A settled cell's crossing left out; `points` is the pen's count of points drawn so far.
  void skip(std::int32_t number, std::uint64_t points) {
    if (points != pendingPoints_) pending_.clear();
    pendingPoints_ = points;
    pending_.push_back(number);
  }

  // Puts the pen where the skipped crossings since the last point drawn would have left it:
  // retrace(number) traces one of them again and returns the pen's count of points after.
  template <typename Retrace>
  void resolve(std::uint64_t points, Retrace&& retrace) {
    if (points == pendingPoints_) {
      for (auto k = pending_.size(); k > 0 && retrace(pending_[k - 1]) == points; --k) {
      }
    }
    pending_.clear();
  }

 private:
  static bool test(const std::vector<std::uint64_t>& bits, std::int32_t cell) {
    return (bits[static_cast<std::size_t>(cell) / 64] >> (cell % 64) & 1) != 0;
  }
  static void mark(std::vector<std::uint64_t>& bits, std::int32_t cell) {
    bits[static_cast<std::size_t>(cell) / 64] |= std::uint64_t{1} << (cell % 64);
  }

  std::vector<std::uint64_t> settled_;
  std::vector<std::uint64_t> refused_;
  std::vector<std::int32_t> pending_;
  std::uint64_t pendingPoints_ = 0;
};

}  // namespace gridlevs::tracing
