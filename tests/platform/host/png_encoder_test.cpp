// The PNG encoder: a 640 x 480, 4-bit palette picture that decodes to the raster's colours.
#include "platform/host/png_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <random>
#include <vector>

namespace gridlevs {
namespace {

// Decodes `png` to 8-bit RGB with libpng; empty when it does not decode.
std::vector<std::uint8_t> decodeRgb(const std::vector<std::uint8_t>& png, int& width, int& height) {
  png_image image{};
  // libpng refuses the image unless the version is set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  // The format must be set between the two read calls: it makes libpng expand palette indexes to
  // three bytes a pixel, and PNG_IMAGE_SIZE depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, which the index arithmetic in the tests
  // relies on.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

// PNG stores its integers with the highest byte first. There is no bounds check: the caller makes
// sure that at + 3 lies inside.
std::uint32_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

void expectDecodesTo(const std::vector<std::uint8_t>& png, const Raster& raster) {
  int width = 0;
  int height = 0;
  const std::vector<std::uint8_t> rgb = decodeRgb(png, width, height);
  ASSERT_EQ(width, Raster::kWidth);
  ASSERT_EQ(height, Raster::kHeight);
  // A picture whose header reads but whose pixels fail has the right width and height with an
  // empty vector, so this check must come before the indexing.
  ASSERT_EQ(rgb.size(), std::size_t{3} * width * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb expected = kPalette[raster.at(x, y)];
      const std::uint8_t* pixel = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
      ASSERT_EQ((Rgb{pixel[0], pixel[1], pixel[2]}), expected) << x << "," << y;
    }
  }
}

TEST(PngEncoder, EveryPixelDecodesToItsPaletteColour) {
  auto raster = std::make_unique<Raster>();
  // The fixed seed gives the same picture on every run, and % 16 keeps each pixel a valid palette
  // index.
  std::mt19937 random(3);
  for (auto& pixel : raster->pixels) pixel = static_cast<std::uint8_t>(random() % 16);
  // From no compression (0) to the strongest zlib level (9): the level may change the size but not
  // the picture.
  for (int level : {0, 1, 6, 9}) {
    SCOPED_TRACE(level);
    std::vector<std::uint8_t> png;
    encodePng(*raster, png, level);
    expectDecodesTo(png, *raster);
  }
}

TEST(PngEncoder, AnySizeAndEitherWayOfStoringRows) {
  // 7 x 3: an odd width ends each row in half a byte.
  const std::vector<std::uint8_t> pixels{1,  2,  3,  4,  5, 6,  7,  8,  9,  10, 11,
                                         12, 13, 14, 15, 0, 15, 15, 15, 15, 15};
  // The way rows are stored must not show in the picture, so both are held to the same colours.
  for (PngRows rows : {PngRows::kAsTheyAre, PngRows::kAgainstTheRowAbove}) {
    std::vector<std::uint8_t> png;
    encodePng(pixels.data(), 7, 3, png, 1, rows);
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgb = decodeRgb(png, width, height);
    ASSERT_EQ(width, 7);
    ASSERT_EQ(height, 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      EXPECT_EQ((Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), kPalette[pixels[i]]) << i;
    }
  }
}

TEST(PngEncoder, RowsOfEveryLengthAroundTheWidePackingKeepEveryPixel) {
  // Rows are packed 32 pixels at a time where the processor allows, the rest one pair at a
  // time: widths on both sides of those steps, every colour in every position.
  for (int width : {31, 32, 33, 63, 64, 65, 97, 640}) {
    const int height = 3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 16) % 16);
    }
    std::vector<std::uint8_t> png;
    encodePng(pixels.data(), width, height, png);
    int decodedWidth = 0;
    int decodedHeight = 0;
    const std::vector<std::uint8_t> rgb = decodeRgb(png, decodedWidth, decodedHeight);
    ASSERT_EQ(decodedWidth, width);
    ASSERT_EQ(decodedHeight, height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      ASSERT_EQ((Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), kPalette[pixels[i]])
          << width << " wide, pixel " << i;
    }
  }
}

TEST(PngEncoder, WritesA4BitPaletteImageOfThe16Colours) {
  auto raster = std::make_unique<Raster>();
  raster->at(0, 0) = 15;
  raster->at(639, 479) = 6;
  std::vector<std::uint8_t> png{0xAA};  // appended to what is there
  encodePng(*raster, png);
  // The 8-byte signature and the 25-byte header chunk make 33, plus the byte that was already
  // there.
  ASSERT_GT(png.size(), 33u + 1);
  EXPECT_EQ(png[0], 0xAA);
  // Drops that byte so that the offsets below count from the start of the PNG.
  const std::vector<std::uint8_t> file(png.begin() + 1, png.end());
  // The signature takes bytes 0 to 7 and the chunk length 8 to 11, so the type stands at 12 and
  // the header's data begins at 16.
  EXPECT_EQ(bigEndian(file, 12), 0x49484452u);  // IHDR
  EXPECT_EQ(bigEndian(file, 16), 640u);
  EXPECT_EQ(bigEndian(file, 20), 480u);
  EXPECT_EQ(file[24], 4);  // bits per pixel
  EXPECT_EQ(file[25], 3);  // palette colour
  // The palette follows the header: 16 entries, 0/85/170/255 components.
  EXPECT_EQ(bigEndian(file, 33), 48u);
  EXPECT_EQ(bigEndian(file, 37), 0x504C5445u);  // PLTE
  for (int i = 0; i < 16; ++i) {
    // The palette's data begins at 41, after its length at 33 and type at 37; entry 15 takes bytes
    // 86 to 88.
    EXPECT_EQ((Rgb{file[41 + 3 * i], file[42 + 3 * i], file[43 + 3 * i]}), kPalette[i]) << i;
  }
  expectDecodesTo(file, *raster);
  // At half a byte a pixel, the picture would take 153600 bytes uncompressed.
  EXPECT_LT(file.size(), 4000u);  // a nearly blank picture stays small
}

}  // namespace
}  // namespace gridlevs
