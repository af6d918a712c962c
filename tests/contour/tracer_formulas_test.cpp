#include "contour/tracer_formulas.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstddef>
#include <random>
#include <vector>

#include "base/exact_arithmetic.h"

namespace gridlevs::tracing {
namespace {

// Both passes at once against each scan line worked out alone: where a pass is proven, every
// point it keeps and every t it gives are those of the extended formulas, and it is proven
// exactly where each quotient passes the scalar test. Edge values: overflowing and subnormal
// quotients, zero divisors, signed zeros, quotients on single midpoints (ties).
TEST(TracerFormulasTest, BothPassesAtOnceGiveTheBitsOfEachScanLine) {
  std::vector<float> values{0.0f,      -0.0f,      1.0f,   -1.0f,        0.5f,
                            3.0f,      -2.0f,      0.75f,  1 + 0x1p-23f, 1 + 0x1p-24f,
                            0x1p-149f, -0x1p-149f, 1e-40f, 0x1p-126f,    1e-30f,
                            1e20f,     -1e20f,     3e38f,  -3e38f,       FLT_MAX,
                            -FLT_MAX,  0x1p24f,    6.0f,   1.0f / 3,     1e-45f};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(-1000, 1000);
  for (int n = 0; n < 40; ++n) values.push_back(std::round(spread(random) * 4) / 4);
  std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
  int provenChecked = 0;
  for (int trial = 0; trial < 200000; ++trial) {
    const float dxy = values[pick(random)];
    const float dx = values[pick(random)];
    const float dy = values[pick(random)];
    const float level = values[pick(random)];
    PassResults found;
    provenPasses(dxy, dx, dy, level, found);
    struct Pass {
      float c, e;
      const ScanResults& results;
    };
    for (const Pass pass : {Pass{dx, dy, found.a}, Pass{dy, dx, found.b}}) {
      bool allExact = divisorsExact(dxy, pass.c);
      bool agrees = true;
      unsigned points = 0;
      unsigned below = 0;
      for (std::size_t k = 0; k < kScan.size(); ++k) {
        const float s = kScan[k];
        const auto d = static_cast<float>(static_cast<double>(dxy) * s + pass.c);
        double numerator;
        allExact &=
            sumIsExact(static_cast<double>(level), -(static_cast<double>(pass.e) * s), numerator);
        if (d == 0) continue;
        const double q = numerator / d;
        agrees &= quotientRoundsToSingleAsExtended(numerator, d, q);
        const auto t = static_cast<float>(q);
        if (t >= 0 && t <= 1) points |= 1u << k;
        if (t < 0) below |= 1u << k;
        if (pass.results.proven && allExact) {
          const auto extended =
              static_cast<float>(Quotient{level, 0, pass.e, s, d, 0, false}.extended());
          if (std::isfinite(extended)) {
            EXPECT_EQ(bitCast<std::uint32_t>(pass.results.t[k]), bitCast<std::uint32_t>(extended))
                << dxy << " " << dx << " " << dy << " " << level << " k " << k;
          }
        }
      }
      EXPECT_EQ(pass.results.proven, agrees) << dxy << " " << dx << " " << dy << " " << level;
      EXPECT_EQ(pass.results.points, points) << dxy << " " << dx << " " << dy << " " << level;
      EXPECT_EQ(pass.results.below, below) << dxy << " " << dx << " " << dy << " " << level;
      provenChecked += pass.results.proven && allExact;
    }
  }
  EXPECT_GT(provenChecked, 10000);
}

}  // namespace
}  // namespace gridlevs::tracing
