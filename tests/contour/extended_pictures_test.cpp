#include "support/extended_pictures.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace gridlevs {
namespace {

// The pictures of tests/data/extended-pictures.tsv were made by the x86-64 build, whose
// extended type is the hardware's; every build on every machine must make the very same ones.
// To make the file anew (after a deliberate change to the pictures), run this test on x86-64
// with GRIDLEVS_WRITE_EXTENDED_PICTURES set to the file's path.
constexpr std::uint32_t kPictures = 1500;

std::string hex(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

TEST(ExtendedPicturesTest, GridsOfWidelyDifferentSizesGiveTheStoredPictures) {
  const std::string path = std::string(GRIDLEVS_SOURCE_DIR) + "/tests/data/extended-pictures.tsv";
  if (const char* target = std::getenv("GRIDLEVS_WRITE_EXTENDED_PICTURES")) {
    std::ofstream out(target);
    for (std::uint32_t index = 0; index < kPictures; ++index) {
      out << index << '\t' << hex(extendedPictureDigest(index)) << '\n';
    }
    GTEST_SKIP() << "wrote " << target;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::uint32_t index = 0;
  std::uint32_t stored;
  std::string digest;
  int differing = 0;
  while (in >> stored >> digest) {
    ASSERT_EQ(stored, index) << "the file lists the pictures in order";
    if (hex(extendedPictureDigest(index)) != digest) {
      ADD_FAILURE() << "picture " << index << " differs from the stored one";
      if (++differing == 20) break;
    }
    ++index;
  }
  EXPECT_EQ(index, kPictures);
}

}  // namespace
}  // namespace gridlevs
