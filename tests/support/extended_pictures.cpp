#include "support/extended_pictures.h"

#include <random>
#include <vector>

#include "base/bit_cast.h"
#include "base/run_time_error.h"
#include "contour/contour_tracer.h"
#include "contour/plot_layout.h"
#include "display/plot_surface.h"
#include "grid/grid.h"
#include "support/recording_plot_device.h"
#include "support/recording_surface.h"

namespace gridlevs {

namespace {

// FNV-1a, a word at a time.
class Digest {
 public:
  void add(std::uint64_t word) {
    for (int k = 0; k < 8; ++k) hash_ = (hash_ ^ (word >> (8 * k) & 0xFF)) * 0x100'0000'01B3;
  }
  void add(float value) { add(std::uint64_t{bitCast<std::uint32_t>(value)}); }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF2'9CE4'8422'2325;
};

class Source {
 public:
  explicit Source(std::uint32_t seed) : random_(seed) {}

  std::uint32_t bits() { return static_cast<std::uint32_t>(random_()); }
  int below(int n) { return static_cast<int>(bits() % static_cast<std::uint32_t>(n)); }
  int between(int low, int high) { return low + below(high - low + 1); }

  // A single of either sign with a biased exponent near `centre` (within `spread`), its
  // significand now and then cut short (exact sums and quotients, ties).
  float near(int centre, int spread) {
    int exponent = centre + between(-spread, spread);
    exponent = exponent < 0 ? 0 : exponent > 254 ? 254 : exponent;
    std::uint32_t fraction = bits() & 0x7F'FFFF;
    if (below(3) == 0) fraction &= ~((1u << below(24)) - 1);
    return bitCast<float>((bits() & 1) << 31 | static_cast<std::uint32_t>(exponent) << 23 |
                          fraction);
  }

  // A single a few units of the last place away.
  static float beside(float value, int units) {
    return bitCast<float>(bitCast<std::uint32_t>(value) + static_cast<std::uint32_t>(units));
  }

 private:
  std::mt19937 random_;
};

struct Picture {
  Grid grid;
  PlotLayout layout;
};

Picture pictureOf(std::uint32_t index) {
  Source source(index * 2'654'435'761u + 12'345u);
  const int rowBound = source.between(1, 3);
  const int columnBound = source.between(1, 3);
  // Values around one size, spread over a few or over a hundred binary orders.
  const int centre = source.between(1, 254);
  const int spreads[] = {2, 8, 24, 60, 127};
  const int spread = spreads[source.below(5)];
  std::vector<float> values;
  for (int n = 0; n < (rowBound + 1) * (columnBound + 1); ++n) {
    const int kind = source.below(16);
    values.push_back(kind == 0   ? 0.0f
                     : kind == 1 ? static_cast<float>(source.between(-6, 6))
                                 : source.near(centre, spread));
  }
  // A level on a corner, beside one, or of the same sizes.
  const float corner =
      values[static_cast<std::size_t>(source.below(static_cast<int>(values.size())))];
  float low = corner;
  switch (source.below(4)) {
    case 0:
      low = source.beside(corner, source.between(-2, 2));
      break;
    case 1:
      low = source.near(centre, spread);
      break;
    default:
      break;
  }
  float high = low;
  for (int k = source.below(4); k > 0; --k) high += levelStep;

  const auto rows = static_cast<float>(rowBound + 1);
  const auto cols = static_cast<float>(columnBound + 1);
  Grid grid({rows, cols, high, low, 0, 0}, rowBound, columnBound);
  for (std::size_t n = 0; n < values.size(); ++n) {
    grid.setValue(static_cast<int>(n) / (columnBound + 1), static_cast<int>(n) % (columnBound + 1),
                  values[n]);
  }
  // Mostly the layout of the plot; now and then a scale and origins of other sizes, for the
  // coordinates' and the pixels' slow paths.
  PlotLayout layout = computeLayout(rows, cols);
  if (source.below(4) == 0) {
    layout.scale = source.near(source.between(100, 160), 20);
    if (layout.scale < 0) layout.scale = -layout.scale;
    if (source.below(2)) layout.originX = source.near(source.between(60, 160), 30);
    if (source.below(2)) layout.originY = source.near(source.between(60, 160), 30);
  }
  return {std::move(grid), layout};
}

}  // namespace

std::uint64_t extendedPictureDigest(std::uint32_t index) {
  const Picture picture = pictureOf(index);
  const ContourTracer tracer(picture.grid);
  Digest digest;

  RecordingSurface world;
  try {
    tracer.traceAllLevels(picture.layout, world);
  } catch (const RunTimeError& error) {
    digest.add(static_cast<std::uint64_t>(error.number()));
  }
  for (const SurfaceCall& call : world.calls) {
    digest.add(static_cast<std::uint64_t>(call.kind));
    for (const float value : {call.xa, call.ya, call.xb, call.yb}) digest.add(value);
  }

  RecordingPlotDevice device;
  PlotSurface surface(device);
  surface.setWindow(0, 0, 320, 200);
  try {
    tracer.traceAllLevels(picture.layout, surface);
  } catch (const RunTimeError& error) {
    digest.add(static_cast<std::uint64_t>(error.number()));
  }
  for (const PixelCall& call : device.calls) {
    digest.add(static_cast<std::uint64_t>(call.kind) << 48 |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(call.ax)) << 32 |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(call.ay)) << 16 |
               static_cast<std::uint16_t>(call.bx));
    digest.add(static_cast<std::uint64_t>(static_cast<std::uint16_t>(call.by)));
  }
  return digest.value();
}

}  // namespace gridlevs
