// The snapshot file: written whole on every present, replaced by rename, failures reported.
#include "platform/host/snapshot_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace gridlevs {
namespace {

namespace fs = std::filesystem;

class SnapshotWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = fs::temp_directory_path() /
                ("gridlevs-snapshot-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory);
    fs::create_directories(directory);
  }
  void TearDown() override { fs::remove_all(directory); }

  // The colour numbers of the PNG file, or an empty vector if it does not decode.
  static std::vector<std::uint8_t> readColours(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> colours;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
      int colour = 0;
      while (colour < 16 && !(kPalette[colour] == Rgb{rgb[i], rgb[i + 1], rgb[i + 2]})) ++colour;
      colours.push_back(static_cast<std::uint8_t>(colour));
    }
    return colours;
  }

  std::vector<std::uint8_t> coloursOf(const Raster& raster) const {
    return {raster.pixels.begin(), raster.pixels.end()};
  }

  fs::path directory;
  std::unique_ptr<Raster> raster = std::make_unique<Raster>();
};

TEST_F(SnapshotWriterTest, EachPresentReplacesTheFileWithThePicture) {
  const fs::path file = directory / "plot.png";
  SnapshotWriter writer(file.string());
  ASSERT_TRUE(writer.begin());
  EXPECT_FALSE(fs::exists(file));  // nothing before the first picture

  raster->at(10, 10) = 1;
  writer.present(*raster, {0, 480});
  EXPECT_EQ(readColours(file), coloursOf(*raster));

  raster->at(20, 30) = 15;
  writer.present(*raster, {30, 31});
  writer.end();
  EXPECT_EQ(readColours(file), coloursOf(*raster));
  EXPECT_TRUE(writer.failure().empty());
  // Only the picture is left in the directory: no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
}

TEST_F(SnapshotWriterTest, ReplacesAFileThatIsThereAlready) {
  const fs::path file = directory / "plot.png";
  std::ofstream(file) << "old contents";
  SnapshotWriter writer(file.string());
  writer.present(*raster, {0, 480});
  EXPECT_EQ(readColours(file), coloursOf(*raster));
}

TEST_F(SnapshotWriterTest, AFailedWriteIsReportedOnce) {
  SnapshotWriter writer((directory / "missing" / "plot.png").string());
  writer.present(*raster, {0, 480});
  EXPECT_FALSE(writer.failure().empty());

  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(writer.reportFailure());
  EXPECT_TRUE(writer.reportFailure());
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(message.rfind("gridlevs: snapshot ", 0), 0u) << message;
  EXPECT_NE(message.find("missing/plot.png not written: "), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), message.size() - 1) << "reported twice: " << message;

  // The directory appears: the next picture is written and the failure is gone.
  fs::create_directories(directory / "missing");
  writer.present(*raster, {0, 480});
  EXPECT_TRUE(writer.failure().empty());
  EXPECT_FALSE(writer.reportFailure());
  EXPECT_EQ(readColours(directory / "missing" / "plot.png"), coloursOf(*raster));
}

TEST_F(SnapshotWriterTest, ATargetThatIsADirectoryFailsAndLeavesNoTemporaryFile) {
  fs::create_directories(directory / "plot.png" / "inside");
  SnapshotWriter writer((directory / "plot.png").string());
  writer.present(*raster, {0, 480});
  EXPECT_FALSE(writer.failure().empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
  ::testing::internal::CaptureStderr();
  writer.reportFailure();
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace gridlevs
