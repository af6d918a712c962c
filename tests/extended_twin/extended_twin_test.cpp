// The tracer and everything under it are built twice into this test: once with the hardware's
// extended type (namespace gridlevs) and once with the portable one (the same sources in
// namespace gridlevs_portable). Both must draw every picture identically.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdlib>

#include "support/extended_pictures.h"

namespace gridlevs_portable {
std::uint64_t extendedPictureDigest(std::uint32_t index);
}

namespace gridlevs {
namespace {

static_assert(LDBL_MANT_DIG == 64, "the twin compares with the hardware's extended type");

// GRIDLEVS_EXTENDED_PICTURES sets the number of pictures, for a longer run by hand.
TEST(ExtendedTwinTest, BothTypesDrawTheSamePictures) {
#if defined(__SANITIZE_ADDRESS__)
  std::uint32_t pictures = 8'000;  // the sanitizers' build is some five times slower
#else
  std::uint32_t pictures = 40'000;
#endif
  if (const char* text = std::getenv("GRIDLEVS_EXTENDED_PICTURES")) {
    pictures = static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
  }
  int differing = 0;
  const auto compare = [&](std::uint32_t index) {
    if (extendedPictureDigest(index) != gridlevs_portable::extendedPictureDigest(index)) {
      ADD_FAILURE() << "picture " << index << " differs";
      ++differing;
    }
  };
  // The stored pictures (tests/data/extended-pictures.tsv), then as many others.
  for (std::uint32_t index = 0; index < 1500 && differing < 20; ++index) compare(index);
  for (std::uint32_t index = 1'000'000; index < 1'000'000 + pictures && differing < 20; ++index) {
    compare(index);
  }
  RecordProperty("pictures", std::to_string(pictures));
}

}  // namespace
}  // namespace gridlevs
