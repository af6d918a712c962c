// The snapshot file: written whole on every present, replaced by rename, failures reported.
#include "platform/host/snapshot_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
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

  std::vector<std::uint8_t> coloursOf(const Raster& picture) const {
    return {picture.pixels.begin(), picture.pixels.end()};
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

// Every kind of target: where the picture ends up, what the name is afterwards, and that
// nothing else is left in the directory.
TEST_F(SnapshotWriterTest, EachKindOfTargetIsWrittenWhereItBelongsOrRefused) {
  raster->at(5, 5) = 2;
  const fs::path real = directory / "real.png";

  {  // a symbolic link (through a second, relative one): the final file is replaced
    std::ofstream(real) << "old";
    ::chmod(real.c_str(), 0600);
    fs::create_symlink("real.png", directory / "first.png");
    fs::create_symlink(directory / "first.png", directory / "link.png");
    SnapshotWriter writer((directory / "link.png").string());
    writer.present(*raster, {0, 480});
    EXPECT_EQ(writer.failure(), "");
    EXPECT_TRUE(fs::is_symlink(directory / "link.png"));
    EXPECT_TRUE(fs::is_symlink(directory / "first.png"));
    EXPECT_EQ(readColours(real), coloursOf(*raster));
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    fs::remove(directory / "link.png");
    fs::remove(directory / "first.png");
    fs::remove(real);
  }
  {  // a link to nowhere: the file it names is made
    fs::create_symlink("made.png", directory / "dangling.png");
    SnapshotWriter writer((directory / "dangling.png").string());
    writer.present(*raster, {0, 480});
    EXPECT_EQ(writer.failure(), "");
    EXPECT_EQ(readColours(directory / "made.png"), coloursOf(*raster));
    fs::remove(directory / "dangling.png");
    fs::remove(directory / "made.png");
  }
  {  // a FIFO with a reader gets the bytes; one without fails at once
    const fs::path fifo = directory / "pipe.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SnapshotWriter unread(fifo.string());
    unread.present(*raster, {0, 480});
    EXPECT_EQ(unread.failure(), "nothing reads the FIFO");
    std::vector<char> received;
    std::thread reader([&] {
      std::ifstream in(fifo, std::ios::binary);
      received.assign(std::istreambuf_iterator<char>(in), {});
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the reader opens it
    SnapshotWriter writer(fifo.string());
    writer.present(*raster, {0, 480});
    reader.join();
    EXPECT_EQ(writer.failure(), "");
    ASSERT_GT(received.size(), 8u);
    EXPECT_EQ(std::string(received.begin(), received.begin() + 4), "\x89PNG");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A reader that leaves after one byte of a picture larger than the pipe holds: the write
    // fails with the reason, and the process goes on.
    const int early = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(early, 0);
    std::thread leaver([early] {
      pollfd ready{early, POLLIN, 0};
      ::poll(&ready, 1, 5000);
      char first = 0;
      [[maybe_unused]] const ssize_t got = ::read(early, &first, 1);
      ::close(early);
    });
    SnapshotWriter large(fifo.string(), [](const Raster&, std::vector<std::uint8_t>& bytes) {
      bytes.assign(std::size_t{4} << 20, 0x55);
    });
    large.present(*raster, {0, 480});
    leaver.join();
    EXPECT_EQ(large.failure(), "write failed: Broken pipe");
    fs::remove(fifo);
  }
  {  // a name of 254 characters: the temporary file's name does not depend on it
    const fs::path file = directory / (std::string(250, 'n') + ".png");
    SnapshotWriter writer(file.string());
    writer.present(*raster, {0, 480});
    EXPECT_EQ(writer.failure(), "");
    EXPECT_EQ(readColours(file), coloursOf(*raster));
    writer.present(*raster, {0, 480});  // and replaced
    EXPECT_EQ(writer.failure(), "");
    fs::remove(file);
  }
  // A character device (a copy of the null device, where mknod is allowed) is written into
  // and stays a device; a block device is never written.
  const fs::path device = directory / "device.png";
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    SnapshotWriter writer(device.string());
    writer.present(*raster, {0, 480});
    EXPECT_EQ(writer.failure(), "");
    EXPECT_TRUE(fs::is_character_file(device));
    fs::remove(device);
  }
  if (::mknod(device.c_str(), S_IFBLK | 0600, makedev(7, 250)) == 0) {
    SnapshotWriter writer(device.string());
    writer.present(*raster, {0, 480});
    EXPECT_EQ(writer.failure(), "it is a block device, which is never written");
    fs::remove(device);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 0);
}

TEST_F(SnapshotWriterTest, TheMessageShowsControlBytesInTheName) {
  SnapshotWriter writer((directory / "missing" / "a\x1b]0;b\x07.png").string());
  writer.present(*raster, {0, 480});
  ::testing::internal::CaptureStderr();
  writer.reportFailure();
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("missing/a\\e]0;b^G.png not written: "), std::string::npos) << message;
  EXPECT_EQ(message.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace gridlevs
