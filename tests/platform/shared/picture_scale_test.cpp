/*
 * Checks how a 640 x 480 raster of colour numbers is brought to the size of a target area.
 * fitPicture picks the size and the whole factor, with 0 for a shrunken picture, and scalePicture
 * fills the pixels. When shrinking, weightier decides which colour of a block is kept; when
 * enlarging, pixels are repeated.
 */
#include "platform/shared/picture_scale.h"

#include <gtest/gtest.h>

namespace gridlevs {
namespace {

TEST(PictureScale, FitsWholeFactorsOrTheLargestProportionalSize) {
  const struct {
    int width, height;
    // 1279 is one short of twice 640, so the factor stays 1. For 484 x 314 the height limits: 314
    // * 640 / 480 is 418 after rounding down. A 1 x 1 area still gets one pixel.
    PictureFit expected;
  } rows[] = {
      {640, 480, {640, 480, 1}},    {1279, 2000, {640, 480, 1}}, {1280, 960, {1280, 960, 2}},
      {4000, 3000, {1280, 960, 2}}, {639, 480, {639, 479, 0}},   {484, 314, {418, 314, 0}},
      {320, 240, {320, 240, 0}},    {1, 1, {1, 1, 0}},           {0, 480, {0, 0, 0}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(fitPicture(row.width, row.height), row.expected) << row.width << " x " << row.height;
  }
}

TEST(PictureScale, EveryNonBackgroundPixelSurvivesAndTheWeightiestColourWins) {
  Raster raster;
  // At a quarter of the size this lands in 639 / 4 = 159 and 479 / 4 = 119, the last target pixel.
  raster.at(639, 479) = 1;                                       // a lone contour pixel
  for (int x = 0; x < Raster::kWidth; ++x) raster.at(x, 7) = 1;  // a thin line
  raster.at(0, 0) = 1;  // one block of 4 x 4 at a quarter: contour, frame and text
  raster.at(1, 1) = 2;
  raster.at(2, 2) = 15;
  raster.at(4, 0) = 14;  // the next: another colour loses to the frame
  raster.at(5, 0) = 2;
  ScaledPicture small;
  scalePicture(raster, 160, 120, small);
  ASSERT_EQ(small.pixels.size(), 160u * 120u);
  EXPECT_EQ(small.at(159, 119), 1);
  for (int x = 2; x < 160; ++x) EXPECT_EQ(small.at(x, 1), 1) << x;
  EXPECT_EQ(small.at(0, 0), 15);
  EXPECT_EQ(small.at(1, 0), 2);
  EXPECT_EQ(small.at(1, 1), 1);
  EXPECT_EQ(small.at(5, 5), 0);
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(weightier(static_cast<std::uint8_t>(colour), 0), colour);
  }
  EXPECT_EQ(weightier(1, 14), 1);
  EXPECT_EQ(weightier(2, 1), 2);
  EXPECT_EQ(weightier(2, 15), 15);
}

TEST(PictureScale, LargerTargetsRepeatPixels) {
  Raster raster;
  raster.at(1, 0) = 2;
  ScaledPicture large;
  // With factor 2, source pixel (1, 0) covers columns 2 to 3 and rows 0 to 1.
  scalePicture(raster, 1280, 960, large);
  EXPECT_EQ(large.at(2, 0), 2);
  EXPECT_EQ(large.at(3, 1), 2);
  EXPECT_EQ(large.at(1, 0), 0);
  EXPECT_EQ(large.at(4, 0), 0);
}

}  // namespace
}  // namespace gridlevs
