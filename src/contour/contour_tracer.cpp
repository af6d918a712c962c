#include "contour/contour_tracer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <utility>

#include "base/arithmetic.h"
#include "base/bit_cast.h"
#include "base/exact_arithmetic.h"
#include "base/run_time_error.h"
#include "base/source_location.h"

namespace gridlevs {

namespace {

// Scan positions inside a cell, in cell units.
constexpr std::array<float, 5> kScan{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

using Where = SourceLocation;

// Rounds a result to single precision where it is stored; beyond the single range it is error 6,
// raised by toSingle at the caller's place. The common case stays inline.
inline float stored(Extended value, Where where = Where::current()) {
  const float single = static_cast<float>(value);
  if (!std::isfinite(single)) [[unlikely]] {
    return toSingle(value, where);
  }
  return single;
}

// The tracer's formulas, each stored in single precision. Each is worked out in double and the
// double kept where it provably rounds to the single that the formula evaluated in extended
// precision stores (see exact_arithmetic.h); otherwise, rarely, the extended formula is
// evaluated as it stands, out of line, and raises error 6 at the caller's place.

[[gnu::noinline, gnu::cold]] float extendedDifference(float a, float b, Where where) {
  return stored(static_cast<Extended>(a) - b, where);
}

// a - b: the double difference is one rounding of exact operands.
inline float difference(float a, float b, Where where = Where::current()) {
  const double fast = static_cast<double>(a) - b;
  if (sumRoundsToSingleAsExtended(a, -static_cast<double>(b), fast)) [[likely]] {
    return static_cast<float>(fast);
  }
  return extendedDifference(a, b, where);
}

[[gnu::noinline, gnu::cold]] float extendedCrossTerm(float z11, float b, float dx, float dy,
                                                     Where where) {
  return stored(static_cast<Extended>(z11) - b - dx - dy, where);
}

// z11 - b - dx - dy, left to right: where the first two differences are exact in double they
// are the exact values extended precision holds too, and the last one is one rounding of exact
// operands.
inline float crossTerm(float z11, float b, float dx, float dy, Where where = Where::current()) {
  double first;
  double second;
  if (sumIsExact(z11, -static_cast<double>(b), first) &&
      sumIsExact(first, -static_cast<double>(dx), second)) [[likely]] {
    const double fast = second - dy;
    if (sumRoundsToSingleAsExtended(second, -static_cast<double>(dy), fast)) [[likely]] {
      return static_cast<float>(fast);
    }
  }
  return extendedCrossTerm(z11, b, dx, dy, where);
}

// a * s + c in double, and whether it stores as the extended formula does: the product of two
// singles has at most 48 bits, so it is exact in double (as in extended), and the sum is one
// rounding of exact operands.
inline bool fastProductSum(float a, float s, float c, float& result) {
  const double product = static_cast<double>(a) * s;
  const double fast = product + c;
  result = static_cast<float>(fast);
  return sumRoundsToSingleAsExtended(product, c, fast);
}

[[gnu::noinline, gnu::cold]] float extendedProductSum(float a, float s, float c, Where where) {
  return stored(static_cast<Extended>(a) * s + c, where);
}

inline float productSum(float a, float s, float c, Where where = Where::current()) {
  float result;
  if (fastProductSum(a, s, c, result)) [[likely]]
    return result;
  return extendedProductSum(a, s, c, where);
}

// A world coordinate: scale * t + offset, stored, plus the origin, stored again. Each step is a
// sum of exact operands.
inline bool fastCoordinate(float scale, float t, float offset, float origin, float& result) {
  float inner;
  const bool innerAgrees = fastProductSum(scale, t, offset, inner);
  const double fast = static_cast<double>(inner) + origin;
  result = static_cast<float>(fast);
  return innerAgrees & sumRoundsToSingleAsExtended(inner, origin, fast);
}

[[gnu::noinline, gnu::cold]] float extendedCoordinate(float scale, float t, float offset,
                                                      float origin, Where where) {
  const float inner = stored(static_cast<Extended>(scale) * t + offset, where);
  return stored(static_cast<Extended>(inner) + origin, where);
}

inline float coordinate(float scale, float t, float offset, float origin,
                        Where where = Where::current()) {
  float result;
  if (fastCoordinate(scale, t, offset, origin, result)) [[likely]]
    return result;
  return extendedCoordinate(scale, t, offset, origin, where);
}

[[gnu::noinline, gnu::cold]] float extendedQuotient(float level, float b, float t, float s, float d,
                                                    Where where) {
  const Extended rise = static_cast<Extended>(level) - b;
  return stored((rise - static_cast<Extended>(t) * s) / d, where);
}

// ((level - b) - t * s) / d, d not 0, in general: where the rise, t * s (singles) and their
// difference are exact in double, the numerator is the exact value extended precision holds
// too, and the quotient is one rounding of exact operands.
inline float quotient(float level, float b, float t, float s, float d,
                      Where where = Where::current()) {
  double rise;
  double numerator;
  const bool riseExact = sumIsExact(level, -static_cast<double>(b), rise);
  const bool numeratorExact = sumIsExact(rise, -(static_cast<double>(t) * s), numerator);
  const double fast = numerator / d;
  if (riseExact & numeratorExact & quotientRoundsToSingleAsExtended(numerator, d, fast))
      [[likely]] {
    return static_cast<float>(fast);
  }
  return extendedQuotient(level, b, t, s, d, where);
}

// The same where the caller has shown the numerator exact: only the quotient's rounding is
// left to test.
inline float quotientOfExact(float level, float b, double rise, float t, float s, float d,
                             Where where = Where::current()) {
  const double numerator = rise - static_cast<double>(t) * s;
  const double fast = numerator / d;
  if (quotientRoundsToSingleAsExtended(numerator, d, fast)) [[likely]] {
    return static_cast<float>(fast);
  }
  return extendedQuotient(level, b, t, s, d, where);
}

// How many passes a real-valued loop 0, 1, 2, ... up to (inclusive) bound makes, never more than
// the cells the dimensioned grid holds: the loop index is whole, so reading index + 1 stays
// within the bound.
int passesUpTo(float bound, int arrayBound) {
  if (!(bound >= 0)) return 0;
  const double passes = std::floor(static_cast<double>(bound)) + 1;
  return static_cast<int>(std::min(passes, static_cast<double>(arrayBound)));
}

// The world coordinate of each scan position along one row (y) or column (x) of cells, made
// once per tracing. A NaN marks one that is not provably what the extended formulas give; it
// is worked out (and raises error 6 if it must) where it is used, so errors come in the order
// the points are drawn.
using ScanCoordinates = std::array<float, kScan.size()>;

ScanCoordinates scanCoordinates(float scale, float offset, float origin) {
  ScanCoordinates coordinates{};
  for (std::size_t k = 0; k < kScan.size(); ++k) {
    if (!fastCoordinate(scale, kScan[k], offset, origin, coordinates[k])) {
      coordinates[k] = std::nanf("");
    }
  }
  return coordinates;
}

struct CellPlace {
  float scale;
  float rowOffset;     // scale * i
  float columnOffset;  // scale * j
  float originX;
  float originY;
  const ScanCoordinates& rowY;     // y of each v along the cell's row
  const ScanCoordinates& columnX;  // x of each u along the cell's column
};

// What a cell's tracing may take as proven, beyond its coefficients.
struct CellProofs {
  bool divisorsExactA;   // every dxy * s + dx is exact in double and below FLT_MAX
  bool divisorsExactB;   // the same for dxy * s + dy
  bool numeratorsExact;  // every level - b - dy * s and level - b - dx * s is exact in double
};

// The divisors dxy * s + t of a pass, s = k / 4 for k = 0 ... 4: dxy * s is a whole multiple of
// 2^(e(dxy) - 152) and t of 2^(e(t) - 150) (singleExponent); their sum is below
// 2^(max(e) - 125). With the exponents at most 26 apart every partial sum is below 2^(M + 53)
// for the smaller unit 2^M, so the double sum is exact; a zero term leaves one exact term. An
// exact sum below FLT_MAX rounds to the single the extended sum (the same exact value) gives.
bool divisorsExact(float dxy, float t) {
  const bool exponentsClose =
      dxy == 0 || t == 0 || std::abs(singleExponent(dxy) - singleExponent(t)) <= 26;
  return exponentsClose &&
         std::abs(static_cast<double>(dxy)) + std::abs(static_cast<double>(t)) < FLT_MAX;
}

// Each numerator (level - b) - t * s, t = dy or dx, has terms that are whole multiples of
// 2^(e - 150) for level and b and of 2^(e(t) - 152) for t * s, and its partial sums are below
// 3 * 2^(max(e) - 126) < 2^(max(e) - 124). Exponents of the non-zero terms at most 25 apart make
// every partial sum exact in double (and so the numerator the value extended precision holds).
// Infinities and NaNs (exponent 255) are left out.
bool numeratorsExact(std::uint8_t lowExponent, std::uint8_t highExponent, float level) {
  int low = lowExponent;
  int high = highExponent;
  if (level != 0) {
    const int e = singleExponent(level);
    low = std::min(low, e);
    high = std::max(high, e);
  }
  return high - low <= 25 && high < 255;
}

// Each pass's points: a set point first, then a line from the pen to each further point.
template <typename Surface>
inline void drawPoint(Surface& surface, int& count, float x, float y) {
  if (count == 0) {
    surface.setPoint(x, y, contourColour);
  } else {
    surface.lineTo(x, y, contourColour);
  }
  ++count;
}

// Both scan passes of one crossed cell. The coordinate of the scan line comes from the tables,
// computed in its place only where a table holds a NaN; x is always worked out before y, and
// every formula in the order the passes name them, so an error is raised where the plain
// extended evaluation raises it.
template <typename Surface>
void traceCell(float b, float dx, float dy, float dxy, float level, const CellProofs& proofs,
               const CellPlace& place, Surface& surface) {
  // Exact where proofs.numeratorsExact holds (its partial sum level - b is one of those shown).
  const double rise = static_cast<double>(level) - b;

  // Horizontal scan lines: where along v = const the interpolant meets the level.
  int count = 0;
  for (std::size_t k = 0; k < kScan.size(); ++k) {
    const float v = kScan[k];
    const float d = proofs.divisorsExactA ? static_cast<float>(static_cast<double>(dxy) * v + dx)
                                          : productSum(dxy, v, dx);
    if (d == 0) continue;
    const float u = proofs.numeratorsExact ? quotientOfExact(level, b, rise, dy, v, d)
                                           : quotient(level, b, dy, v, d);
    if (u < 0 || u > 1) continue;
    const float x = coordinate(place.scale, u, place.columnOffset, place.originX);
    float y = place.rowY[k];
    if (std::isnan(y)) [[unlikely]] {
      y = coordinate(place.scale, v, place.rowOffset, place.originY);
    }
    drawPoint(surface, count, x, y);
  }

  // Vertical scan lines.
  count = 0;
  for (std::size_t k = 0; k < kScan.size(); ++k) {
    const float u = kScan[k];
    const float d = proofs.divisorsExactB ? static_cast<float>(static_cast<double>(dxy) * u + dy)
                                          : productSum(dxy, u, dy);
    if (d == 0) continue;
    const float v = proofs.numeratorsExact ? quotientOfExact(level, b, rise, dx, u, d)
                                           : quotient(level, b, dx, u, d);
    if (v < 0 || v > 1) continue;
    float x = place.columnX[k];
    if (std::isnan(x)) [[unlikely]] {
      x = coordinate(place.scale, u, place.columnOffset, place.originX);
    }
    const float y = coordinate(place.scale, v, place.rowOffset, place.originY);
    drawPoint(surface, count, x, y);
  }
}

// Steps the level past every level up to `limit` (or up to levelHigh). False where the levels
// stop advancing first. Kept out of line so that the level stays in a register: ten million
// levels take a few milliseconds.
[[gnu::noinline]] bool skipLevels(float& level, float limit, float levelHigh) {
  float skipped = level;
  while (skipped <= limit && skipped <= levelHigh) {
    if (!advanceLevel(skipped)) return false;
  }
  level = skipped;
  return true;
}

// The cells a level crosses, in cell-number order: one bit per cell and one summary bit per
// word, so that finding them costs in proportion to their number.
class CellSet {
 public:
  explicit CellSet(std::size_t cells)
      : words_((cells + 63) / 64), summary_((words_.size() + 63) / 64) {}

  void insert(std::int32_t cell) {
    const auto word = static_cast<std::size_t>(cell) / 64;
    words_[word] |= std::uint64_t{1} << (cell % 64);
    summary_[word / 64] |= std::uint64_t{1} << (word % 64);
    ++size_;
  }
  void erase(std::int32_t cell) {
    const auto word = static_cast<std::size_t>(cell) / 64;
    words_[word] &= ~(std::uint64_t{1} << (cell % 64));
    if (words_[word] == 0) summary_[word / 64] &= ~(std::uint64_t{1} << (word % 64));
    --size_;
  }
  std::size_t size() const { return size_; }

  template <typename Fn>
  void forEach(Fn&& fn) const {
    for (std::size_t s = 0; s < summary_.size(); ++s) {
      for (std::uint64_t top = summary_[s]; top != 0; top &= top - 1) {
        const std::size_t word = s * 64 + static_cast<std::size_t>(std::countr_zero(top));
        for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1) {
          fn(static_cast<std::int32_t>(word * 64 +
                                       static_cast<std::size_t>(std::countr_zero(bits))));
        }
      }
    }
  }

 private:
  std::vector<std::uint64_t> words_;
  std::vector<std::uint64_t> summary_;
  std::size_t size_ = 0;
};

// The coefficients of one cell, each stored as its formula is.
struct CellCoefficients {
  float dx, dy, dxy;
};

CellCoefficients coefficientsOf(float z00, float z01, float z10, float z11) {
  const float dx = difference(z01, z00);
  const float dy = difference(z10, z00);
  return {dx, dy, crossTerm(z11, z00, dx, dy)};
}

// Order-preserving unsigned keys of non-NaN singles; -0 and 0 compare equal and share a key.
std::uint32_t sortKey(float value) {
  const std::uint32_t bits = bitCast<std::uint32_t>(value == 0 ? 0.0f : value);
  return (bits & 0x8000'0000u) != 0 ? ~bits : bits | 0x8000'0000u;
}

// Cell numbers by ascending value, equal values in cell-number order (as a stable sort gives),
// with the values beside them. A radix sort of (key, cell) pairs: three stable passes of 11
// bits over the key. Values must not be NaN.
void sortCellsByValue(const std::vector<float>& values, std::vector<std::int32_t>& cells,
                      std::vector<float>& sorted) {
  const std::size_t count = values.size();
  std::vector<std::uint64_t> items(count);
  std::vector<std::uint64_t> spare(count);
  for (std::size_t cell = 0; cell < count; ++cell) {
    items[cell] = std::uint64_t{sortKey(values[cell])} << 32 | cell;
  }
  for (const int shift : {32, 43, 54}) {
    std::array<std::size_t, 2048> starts{};
    for (const std::uint64_t item : items) ++starts[(item >> shift) & 2047];
    std::size_t next = 0;
    for (std::size_t& start : starts) next += std::exchange(start, next);
    for (const std::uint64_t item : items) spare[starts[(item >> shift) & 2047]++] = item;
    items.swap(spare);
  }
  cells.resize(count);
  sorted.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    cells[k] = static_cast<std::int32_t>(items[k] & 0xFFFF'FFFF);
    sorted[k] = values[static_cast<std::size_t>(cells[k])];
  }
}

// The same order for values that may hold NaNs, by a stable sort under the plain comparison.
void stableSortCellsByValue(const std::vector<float>& values, std::vector<std::int32_t>& cells,
                            std::vector<float>& sorted) {
  cells.resize(values.size());
  std::iota(cells.begin(), cells.end(), 0);
  std::stable_sort(cells.begin(), cells.end(),
                   [&](std::int32_t a, std::int32_t b) { return values[a] < values[b]; });
  sorted.clear();
  sorted.reserve(values.size());
  for (const std::int32_t cell : cells) sorted.push_back(values[cell]);
}

}  // namespace

ContourTracer::ContourTracer(const Grid& grid) : grid_(grid) {
  const GridHeader& header = grid.header();
  cellRows_ = passesUpTo(toSingle(static_cast<Extended>(header.rows) - 2), grid.rowBound());
  cellColumns_ = passesUpTo(toSingle(static_cast<Extended>(header.cols) - 2), grid.columnBound());

  const std::size_t cells = static_cast<std::size_t>(cellRows_) * cellColumns_;
  cells_.reserve(cells);
  std::vector<float> low(cells);
  std::vector<float> high(cells);
  bool anyNaN = false;
  for (int i = 0; i < cellRows_; ++i) {
    for (int j = 0; j < cellColumns_; ++j) {
      const float z00 = grid.value(i, j);
      const float z01 = grid.value(i, j + 1);
      const float z10 = grid.value(i + 1, j);
      const float z11 = grid.value(i + 1, j + 1);
      const std::size_t cell = cells_.size();
      low[cell] = std::min({z00, z01, z10, z11});
      high[cell] = std::max({z00, z01, z10, z11});
      anyNaN = anyNaN || std::isnan(low[cell]) || std::isnan(high[cell]);

      Cell c{z00, 0, 0, 0, 255, 0, false, false, true};
      try {
        const CellCoefficients k = coefficientsOf(z00, z01, z10, z11);
        c.dx = k.dx;
        c.dy = k.dy;
        c.dxy = k.dxy;
        c.overflows = false;
      } catch (const RunTimeError&) {
        // Left marked: tracing the cell raises the error at the coefficient that overflows.
      }
      if (!c.overflows) {
        for (const float value : {c.b, c.dx, c.dy}) {
          if (value == 0) continue;
          const auto e = static_cast<std::uint8_t>(singleExponent(value));
          c.lowExponent = std::min(c.lowExponent, e);
          c.highExponent = std::max(c.highExponent, e);
        }
        c.divisorsExactA = divisorsExact(c.dxy, c.dx);
        c.divisorsExactB = divisorsExact(c.dxy, c.dy);
      }
      cells_.push_back(c);
    }
  }

  const auto sortCells = anyNaN ? stableSortCellsByValue : sortCellsByValue;
  sortCells(low, byLow_, lowValues_);
  sortCells(high, byHigh_, highValues_);
}

void ContourTracer::traceAllLevels(const PlotLayout& layout, PenSurface& surface,
                                   CellSelection selection) const {
  // The real surface is final: called as itself, its calls are direct.
  if (auto* plot = dynamic_cast<PlotSurface*>(&surface)) {
    if (selection == CellSelection::kEveryCell) {
      traceEveryCell(layout, *plot);
    } else {
      traceIndexed(layout, *plot);
    }
    return;
  }
  if (selection == CellSelection::kEveryCell) {
    traceEveryCell(layout, surface);
  } else {
    traceIndexed(layout, surface);
  }
}

template <typename Surface, typename Place>
void ContourTracer::traceCellAt(int i, int j, float level, const Place& place,
                                Surface& surface) const {
  const Cell& c = cells_[static_cast<std::size_t>(i) * cellColumns_ + j];
  if (c.overflows) [[unlikely]] {
    // Working the coefficients out again raises error 6 at the one that overflows.
    const CellCoefficients k = coefficientsOf(grid_.value(i, j), grid_.value(i, j + 1),
                                              grid_.value(i + 1, j), grid_.value(i + 1, j + 1));
    traceCell(c.b, k.dx, k.dy, k.dxy, level, CellProofs{}, place, surface);
    return;
  }
  const CellProofs proofs{c.divisorsExactA, c.divisorsExactB,
                          numeratorsExact(c.lowExponent, c.highExponent, level)};
  traceCell(c.b, c.dx, c.dy, c.dxy, level, proofs, place, surface);
}

namespace {

// Offsets and scan coordinates of every row and column of cells.
//
// The plain loop stores scale * i at the start of row i and scale * j at each cell of every
// level, so an offset beyond the single range (a scale near FLT_MAX) raises error 6 within the
// first level: before cell (0, 0) when scale * 0 does (a NaN or infinite scale), else before
// cell (0, j) for the first such column, else before the first cell of the first such row.
// The table notes that cell as failingCell; both ways of finding cells trace the first level's
// crossed cells before it, then raise there.
struct CellPlaces {
  std::vector<float> rowOffsets;
  std::vector<float> columnOffsets;
  std::vector<ScanCoordinates> rowY;
  std::vector<ScanCoordinates> columnX;
  std::optional<std::size_t> failingCell;
  float scale;
  int failingFactor = 0;  // the i or j whose offset raises

  CellPlaces(const PlotLayout& layout, int rows, int columns) : scale(layout.scale) {
    std::optional<int> failingRow;
    std::optional<int> failingColumn;
    for (int i = 0; i < rows; ++i) {
      rowOffsets.push_back(offset(i));
      if (!std::isfinite(rowOffsets.back()) && !failingRow) failingRow = i;
      rowY.push_back(scanCoordinates(layout.scale, rowOffsets.back(), layout.originY));
    }
    for (int j = 0; j < columns; ++j) {
      columnOffsets.push_back(offset(j));
      if (!std::isfinite(columnOffsets.back()) && !failingColumn) failingColumn = j;
      columnX.push_back(scanCoordinates(layout.scale, columnOffsets.back(), layout.originX));
    }
    if (failingRow == 0 || (failingRow && columns == 0)) {
      failingCell = 0;
      failingFactor = *failingRow;
    } else if (failingColumn && rows > 0) {
      failingCell = static_cast<std::size_t>(*failingColumn);
      failingFactor = *failingColumn;
    } else if (failingRow) {
      failingCell = static_cast<std::size_t>(*failingRow) * static_cast<std::size_t>(columns);
      failingFactor = *failingRow;
    }
  }

  // scale * n rounded to single, unchecked (n below 2^24, so the product is exact in extended).
  float offset(int n) const { return static_cast<float>(static_cast<Extended>(scale) * n); }

  // Stores the failing offset as the plain loop does, raising error 6 there.
  [[noreturn]] void raiseAtFailingCell() const {
    stored(static_cast<Extended>(scale) * failingFactor);
    raiseError(errors::kOverflow);  // not reached: that offset does not fit a single
  }

  CellPlace at(const PlotLayout& layout, int i, int j) const {
    return {layout.scale,   rowOffsets[i], columnOffsets[j], layout.originX,
            layout.originY, rowY[i],       columnX[j]};
  }
};

}  // namespace

template <typename Surface>
void ContourTracer::traceEveryCell(const PlotLayout& layout, Surface& surface) const {
  const CellPlaces places(layout, cellRows_, cellColumns_);
  const GridHeader& header = grid_.header();
  forEachLevel(header.levelLow, header.levelHigh, [&](float level) {
    for (int i = 0; i < cellRows_; ++i) {
      for (int j = 0; j < cellColumns_; ++j) {
        const std::size_t cell = static_cast<std::size_t>(i) * cellColumns_ + j;
        if (places.failingCell && cell >= *places.failingCell) places.raiseAtFailingCell();
        const int below = (grid_.value(i, j) < level) + (grid_.value(i, j + 1) < level) +
                          (grid_.value(i + 1, j) < level) + (grid_.value(i + 1, j + 1) < level);
        if (below == 0 || below == 4) continue;
        traceCellAt(i, j, level, places.at(layout, i, j), surface);
      }
    }
    if (places.failingCell) places.raiseAtFailingCell();
    return true;
  });
}

// A cell is crossed by level L exactly when its smallest corner < L <= its largest: then some
// corner is below L and some is not. The levels rise, so one sweep admits a cell once L passes
// its smallest corner and retires it once L passes its largest.
template <typename Surface>
void ContourTracer::traceIndexed(const PlotLayout& layout, Surface& surface) const {
  const CellPlaces places(layout, cellRows_, cellColumns_);
  const std::size_t cells = cells_.size();
  CellSet crossed(cells);
  std::size_t admitted = 0;
  std::size_t retired = 0;
  const GridHeader& header = grid_.header();
  const float levelHigh = header.levelHigh;
  for (float level = header.levelLow; level <= levelHigh;) {
    for (; admitted < cells && lowValues_[admitted] < level; ++admitted) {
      crossed.insert(byLow_[admitted]);
    }
    for (; retired < cells && highValues_[retired] < level; ++retired) {
      crossed.erase(byHigh_[retired]);
    }
    if (crossed.size() == 0) {
      if (places.failingCell) places.raiseAtFailingCell();
      // Once every cell has been admitted and retired, no higher level crosses any.
      if (admitted == cells) return;
      // Nor does any level up to the next smallest corner: step through those levels alone.
      if (!skipLevels(level, lowValues_[admitted], levelHigh)) return;
      continue;
    }
    crossed.forEach([&, level](std::int32_t cell) {
      if (places.failingCell && static_cast<std::size_t>(cell) >= *places.failingCell) {
        places.raiseAtFailingCell();
      }
      const int i = cell / cellColumns_;
      const int j = cell % cellColumns_;
      traceCellAt(i, j, level, places.at(layout, i, j), surface);
    });
    if (places.failingCell) places.raiseAtFailingCell();
    if (!advanceLevel(level)) return;
  }
}

}  // namespace gridlevs
