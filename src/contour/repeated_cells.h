// Crossings that repeat pixel for pixel: a cell traced at level L and worked out (not drawn)
// at a later level L' with the same trail (the same pixels in the same order, the same passes,
// and every scan line on the same side: a point at both, below 0 at both, or above 1 at both)
// draws that trail at every level between, so those crossings are left out and only move the
// pen to the trail's last pixel. The sides are needed: a scan line whose t falls from above 1
// at L to below 0 at L' (a nearly flat one in a steep cell) has no point at either level but
// one at a level between, at a pixel neither trail has.
//
// Why. Along scan line k of a pass the divisor d does not depend on the level, and the point
// is t = ((L - b) - e * s) / d, each step rounded in extended precision (the double forms give
// the same bits where they are used): rounding is monotone, so t rises with L for d > 0 and
// falls for d < 0. A level between L and L' gives a t between theirs: where both lie in
// [0, 1] so does it, and its pixel lies between theirs (pixel_steps.h: the pixel is monotone
// in t), which are the same; where both lie below 0 (or both above 1) so does it, and the scan
// line has no point; where d is 0 there is none at any level. So the crossing has the points
// of the same scan lines, at the same pixels, and draws the same set point and lines into the
// mask, which by then holds them. No error can arise for the levels between where quietCell
// holds (settled_cells.h), which the cell's crossings need before any is left out; the levels
// worked out ahead are within levelHigh, which that proof covers.
//
// Where the cell's pixels all come from the tables and both passes' quotients at L were found
// proven (the stored singles), the later level needs no working out: each scan line's stored
// t lies in an interval that fixes its state (its pixel's steps within [0, 1]; below 0; above
// 1), and the line keeps that state up to the level where t, moving with the level, could
// first leave it. The exact t = ((L' - b) - e * s) / d; the stored one comes from extended
// roundings of the difference, the numerator and the quotient (each within 2^-64 of its
// result) and the single rounding (2^-24 relative, 2^-150 absolute), so it is within
// 2^-62 * (|L' - b| + |e * s|) / |d| + 2^-23 * |t| + 2^-150 of the exact one; where |t| > 2
// that cannot carry it across a bound, all of which lie in [0, 1]. The level where the exact
// t meets a bound less the margin a + 2^-20, a = 2^-50 * (|L| + |levelHigh| + |b| + |e * s|)
// / |d| (below 2^-10), worked out in double (within 2^-51 * (|b| + |e * s|) / |d| + 2^-51 of
// that t), is taken down to a single: up to it, the stored t at L' stays strictly within the
// interval, and by the monotony above so does every level's between.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "contour/cell_index.h"
#include "contour/cell_places.h"
#include "contour/settled_cells.h"
#include "contour/tracing_pens.h"

namespace gridlevs::tracing {

class RepeatedCells {
 public:
  explicit RepeatedCells(std::size_t cells) : cells_(cells) {}

  // Whether the cell's crossing at `level` repeats a trail already drawn; then the pen moves
  // as that crossing would move it.
  bool repeats(std::int32_t number, float level, MaskPen& pen) const {
    const Repeat& r = cells_[static_cast<std::size_t>(number)];
    if (!(level <= r.until)) return false;
    if (r.hasLast) {
      pen.pen = r.last;
      pen.drew = true;
      ++pen.points;
    }
    return true;
  }

  // After the cell was traced at `level` into the pen (its trail in pen.trail): works out a
  // later level, at most lastWanted (where the tracing ends), with workOut(level, TrailPen&)
  // and, where the trail is the same, notes the levels up to it as repeats.
  template <typename WorkOut>
  void lookAhead(std::int32_t number, const TracedCell& cell, const CellPlace& place, float level,
                 float levelHigh, float lastWanted, const MaskPen& pen, WorkOut&& workOut) {
    // The later level is at most the cell's top corner (no level above it crosses the cell, so
    // a trail there would differ). A look pays where a repeat can leave out a level (where the
    // level looked at is a good guess) or two (where it is a stride).
    const float limit = std::min({levelHigh, lastWanted, cell.top});
    if (!(limit >= level + (place.tabled ? 1 : 2) * levelStep)) return;
    Repeat& r = cells_[static_cast<std::size_t>(number)];
    if (r.quiet == kUnknown) r.quiet = quietCell(cell, place, level, levelHigh) ? kYes : kNo;
    if (r.quiet == kNo) return;
    // (The quotients found are those traced where the numerators are exact and the pass is
    // proven; the divisors are exact in a quiet cell.)
    const bool found = numeratorsExact(cell.lowExponent, cell.highExponent, level) &&
                       pen.found.a.proven && pen.found.b.proven;
    if (place.tabled && found) {
      // Where every point's pixel comes from the tables and the quotients are those found,
      // the levels up to where no scan line can change are repeats (see above).
      const float until = unchangedUntil(cell, place, level, levelHigh, limit, pen.found);
      if (until >= level + levelStep) note(r, until, pen.trail);
      return;
    }
    if (r.rest > 0) {
      --r.rest;
      return;
    }
    // A later level, and once more a nearer one where that one's trail differs: the levels
    // looked ahead double while they repeat and halve where they do not.
    for (int tries = 0; tries < 2; ++tries) {
      const float ahead = std::min(level + levelStep * static_cast<float>(r.stride), limit);
      if (!(ahead > level)) return;
      TrailPen probe{pen.surface, {}};
      workOut(ahead, probe);
      if (probe.trail == pen.trail) {
        note(r, ahead, pen.trail);
        r.stride = static_cast<std::uint8_t>(std::min(2 * r.stride, 128));
        r.misses = 0;
        return;
      }
      // The steps actually looked ahead (fewer where the top corner is near).
      const int looked =
          std::min(static_cast<int>(r.stride), static_cast<int>((ahead - level) / levelStep));
      if (looked <= 2) {
        // Where even the next level but one differs, the cell's trail changes at nearly every
        // level: it is left unexamined for a while, the longer the more often that happens.
        r.misses = static_cast<std::uint8_t>(std::min(r.misses + 1, 5));
        r.rest = static_cast<std::uint8_t>((1 << r.misses) - 1);
        return;
      }
      r.stride = static_cast<std::uint8_t>(looked / 2);
    }
  }

 private:
  // The level looked at falls a little short of the one worked out, which is only about right.
  static constexpr double kShortOf = 1 - 0x1p-10;

  // The highest level up to `limit` (at most levelHigh) to which no scan line of the cell
  // changes its side or its pixel from the quotients found at `level`; below level + levelStep
  // where that is not shown for the next level.
  static float unchangedUntil(const TracedCell& cell, const CellPlace& place, float level,
                              float levelHigh, float limit, const PassResults& found) {
    const double size = std::abs(static_cast<double>(level)) +
                        std::abs(static_cast<double>(levelHigh)) +
                        std::abs(static_cast<double>(cell.b));
    double until = limit;
    const double enough = static_cast<double>(level) + levelStep;
    const auto pass = [&](float c, float e, const PixelSteps& steps, const ScanResults& r) {
      for (std::size_t k = 0; k < kScan.size(); ++k) {
        const double d = static_cast<float>(static_cast<double>(cell.dxy) * kScan[k] + c);
        if (d == 0) continue;
        // The bound of the stored t's interval that t moves towards as the level rises (t
        // rises with it where d > 0): its pixel's step, within [0, 1]; 0 from below; 1 from
        // above. None where it moves away from the cell.
        const unsigned bit = 1u << k;
        const bool rising = d > 0;
        double edge;
        if ((r.points & bit) != 0) {
          const float t = r.t[k];
          if (rising) {
            edge = 1;
            for (const float f : steps.from) {
              if (f > t) {
                edge = std::min<double>(f, 1);
                break;
              }
            }
          } else {
            edge = 0;
            for (const float f : steps.from) {
              if (!(f <= t)) break;
              edge = f;
            }
          }
        } else if ((r.below & bit) != 0) {
          if (!rising) continue;
          edge = 0;
        } else {
          if (rising) continue;
          edge = 1;
        }
        // The level where the exact t comes within the margin of the bound: t * d = (L - b) -
        // e * s; the margin times |d| is 2^-50 * (size + |e * s|) + 2^-20 * |d|, the first
        // below 2^-10 * |d|.
        const double es = static_cast<double>(e) * kScan[k];
        const double numerators = size + std::abs(es);
        if (!(numerators < 0x1p40 * std::abs(d))) return false;
        const double margin = 0x1p-50 * numerators + 0x1p-20 * std::abs(d);
        until = std::min(until, cell.b + es + edge * d - margin);
        if (!(until >= enough)) return false;
      }
      return true;
    };
    if (!pass(cell.dx, cell.dy, *place.columnSteps, found.a) ||
        !pass(cell.dy, cell.dx, *place.rowSteps, found.b)) {
      return level;
    }
    auto result = static_cast<float>(until);
    if (result > until) result = std::nextafter(result, -std::numeric_limits<float>::infinity());
    return result;
  }

  static constexpr std::uint8_t kUnknown = 0;
  static constexpr std::uint8_t kYes = 1;
  static constexpr std::uint8_t kNo = 2;
  struct Repeat {
    float until = -std::numeric_limits<float>::infinity();
    PenPixel last;
    bool hasLast = false;
    std::uint8_t quiet = kUnknown;
    std::uint8_t stride = 8;
    std::uint8_t misses = 0;  // looks ahead in a row that found nothing at the smallest stride
    std::uint8_t rest = 0;    // traces to go before the next look ahead
  };
  static void note(Repeat& r, float until, const Trail& trail) {
    r.until = until;
    r.hasLast = trail.size > 0;
    if (r.hasLast) r.last = trail.pixels[trail.size - 1];
  }

  std::vector<Repeat> cells_;
};

// What the tracing into a mask keeps of each cell: one for each thread, which serves every
// block of cells it traces (each cell is in one block).
struct CellMemory {
  explicit CellMemory(std::size_t cells) : settled(cells), repeated(cells) {}
  SettledCells settled;
  RepeatedCells repeated;
};

}  // namespace gridlevs::tracing
