// Where the cells of the map lie: the stored offsets scale * i and scale * j of each row and
// column of cells, the world coordinates of the fixed scan positions along them, made once per
// tracing, and, on the real surface, their pixels.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "base/run_time_error.h"
#include "contour/pixel_steps.h"
#include "contour/plot_layout.h"
#include "contour/tracer_formulas.h"
#include "display/plot_surface.h"

namespace gridlevs::tracing {

// The world coordinate of each scan position along one row (y) or column (x) of cells, made
// once per tracing. A NaN marks one that is not provably what the extended formulas give; it
// is worked out (and raises error 6 if it must) where it is used, so errors come in the order
// the points are drawn.
using ScanCoordinates = std::array<float, kScan.size()>;
// The pixels of those coordinates on the real surface; kNoPixel where the coordinate is a NaN.
inline constexpr int kNoPixel = std::numeric_limits<int>::min();
using ScanPixels = std::array<int, kScan.size()>;

inline ScanCoordinates scanCoordinates(float scale, float offset, float origin) {
  ScanCoordinates coordinates{};
  for (std::size_t k = 0; k < kScan.size(); ++k) {
    coordinates[k] = provenCoordinate(scale, kScan[k], offset, origin).value_or(std::nanf(""));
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
  const ScanPixels* rowPixelY;     // their pixels, where the points go to a mask
  const ScanPixels* columnPixelX;
  const PixelSteps* columnSteps;  // the pixel x of every u along the column, where known
  const PixelSteps* rowSteps;     // the pixel y of every v along the row
  // Every point's pixel comes from the tables: both steps are there and every scan
  // coordinate along the row and the column has its pixel.
  bool tabled;
};

// The stored coordinate, or nothing where a step leaves the single range.
inline std::optional<float> coordinateInRange(float scale, float t, float offset, float origin) {
  float inner;
  float outer;
  if (!storeIfInRange(ProductSum{scale, t, offset}, inner) ||
      !storeIfInRange(Sum{inner, origin}, outer)) {
    return std::nullopt;
  }
  return outer;
}

// Offsets and scan coordinates of every row and column of cells.
//
// The plain loop stores scale * i at the start of row i and scale * j at each cell of every
// level, so an offset beyond the single range (a scale near FLT_MAX) raises error 6 within the
// first level: before cell (0, 0) when scale * 0 does (a NaN or infinite scale), else before
// cell (0, j) for the first such column, else before the first cell of the first such row.
// The table notes that cell as failingCell; the first level's crossed cells before it are
// traced, then the error is raised there.
struct CellPlaces {
  const PlotLayout& layout;
  std::vector<float> rowOffsets;
  std::vector<float> columnOffsets;
  std::vector<ScanCoordinates> rowY;
  std::vector<ScanCoordinates> columnX;
  std::vector<ScanPixels> rowPixelY;
  std::vector<ScanPixels> columnPixelX;
  std::vector<std::optional<PixelSteps>> rowSteps;
  std::vector<std::optional<PixelSteps>> columnSteps;
  std::vector<std::uint8_t> rowTabled;
  std::vector<std::uint8_t> columnTabled;
  std::optional<std::size_t> failingCell;
  int failingFactor = 0;  // the i or j whose offset raises

  CellPlaces(const PlotLayout& l, int rows, int columns) : layout(l) {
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

  // The pixels of the scan coordinates under the surface's mapping.
  void mapScanPixels(const PlotSurface& surface) {
    const auto map = [](const ScanCoordinates& coordinates, auto&& pixelOf) {
      ScanPixels pixels{};
      for (std::size_t k = 0; k < kScan.size(); ++k) {
        pixels[k] = std::isnan(coordinates[k]) ? kNoPixel : pixelOf(coordinates[k]);
      }
      return pixels;
    };
    for (const ScanCoordinates& y : rowY) {
      rowPixelY.push_back(map(y, [&](float value) { return surface.mapY(value); }));
    }
    for (const ScanCoordinates& x : columnX) {
      columnPixelX.push_back(map(x, [&](float value) { return surface.mapX(value); }));
    }
    const auto steps = [&](float offset, float origin, auto&& pixelOf, auto&& rough) {
      const auto coordinate = [&, offset, origin](float t) {
        return coordinateInRange(layout.scale, t, offset, origin);
      };
      return findPixelSteps(
          [&](float t) -> std::optional<int> {
            const std::optional<float> c = coordinate(t);
            if (!c) return std::nullopt;
            return pixelOf(*c);
          },
          [&](float t) { return rough(coordinate(t).value_or(0.0f)); });
    };
    for (const float offset : rowOffsets) {
      rowSteps.push_back(steps(
          offset, layout.originY, [&](float y) { return surface.mapY(y); },
          [&](float y) { return surface.roughY(y); }));
    }
    for (const float offset : columnOffsets) {
      columnSteps.push_back(steps(
          offset, layout.originX, [&](float x) { return surface.mapX(x); },
          [&](float x) { return surface.roughX(x); }));
    }
    const auto tabled = [](const std::optional<PixelSteps>& found, const ScanPixels& pixels) {
      return found.has_value() && std::find(pixels.begin(), pixels.end(), kNoPixel) == pixels.end();
    };
    for (std::size_t i = 0; i < rowSteps.size(); ++i) {
      rowTabled.push_back(tabled(rowSteps[i], rowPixelY[i]) ? 1 : 0);
    }
    for (std::size_t j = 0; j < columnSteps.size(); ++j) {
      columnTabled.push_back(tabled(columnSteps[j], columnPixelX[j]) ? 1 : 0);
    }
  }

  // scale * n rounded to single, unchecked (n below 2^24, so the product is exact in extended).
  float offset(int n) const { return static_cast<float>(static_cast<Extended>(layout.scale) * n); }

  // Stores the failing offset as the plain loop does, raising error 6 there.
  [[noreturn]] void raiseAtFailingCell() const {
    stored(static_cast<Extended>(layout.scale) * failingFactor);
    raiseError(errors::kOverflow);  // not reached: that offset does not fit a single
  }

  [[gnu::always_inline]] CellPlace at(int i, int j) const {
    const bool mapped = !rowPixelY.empty();
    return {layout.scale,
            rowOffsets[i],
            columnOffsets[j],
            layout.originX,
            layout.originY,
            rowY[i],
            columnX[j],
            mapped ? &rowPixelY[i] : nullptr,
            mapped ? &columnPixelX[j] : nullptr,
            mapped && columnSteps[j] ? &*columnSteps[j] : nullptr,
            mapped && rowSteps[i] ? &*rowSteps[i] : nullptr,
            mapped && (rowTabled[i] & columnTabled[j]) != 0};
  }
};

}  // namespace gridlevs::tracing
