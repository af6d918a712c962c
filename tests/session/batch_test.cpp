// Many maps at once: the picture names, one line per file in the order given whatever order the
// runs end in, the failures with their reports, and the same picture on every run.
#include "session/batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <regex>

#include "display/raster.h"
#include "support/fake_host_files.h"
#include "support/fake_text_screen.h"

namespace gridlevs {
namespace {

using testing::FakeFileEntry;

// Both kinds of slash end a folder, and only a dot after the last of them starts the extension, so
// dir.d/x keeps its x. With nothing left before the dot or after the slash the name is empty and
// gets no .png.
TEST(Batch, PictureNamesDropFoldersAndExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"TEST.CSV", "TEST.png"},
      {"samples/TEST.CSV", "TEST.png"},
      {"a\\b\\Map.1", "Map.png"},
      {"NOEXT", "NOEXT.png"},
      {"dir.d/x", "x.png"},
      {"dir/.CSV", ""},
      {"dir/", ""},
  };
  for (const auto& [given, name] : cases) EXPECT_EQ(pictureName(given), name) << given;
}

// The fake host file system shared by runs at once: each of its calls under one lock.
class LockedHost : public HostFiles {
 public:
  explicit LockedHost(HostFiles& host) : host_(host) {}
  OpenResult openForReading(std::string_view name) override {
    const std::lock_guard lock(guard_);
    OpenResult opened = host_.openForReading(name);
    // The file is wrapped with the same mutex, so its reads and its closing take turns with opens
    // made by other runs. A failed open has no file and passes through unchanged.
    if (opened.file) opened.file = std::make_unique<File>(std::move(opened.file), guard_);
    return opened;
  }

 private:
  class File : public HostFile {
   public:
    File(std::unique_ptr<HostFile> file, std::mutex& guard)
        : file_(std::move(file)), guard_(guard) {}
    // The wrapped file is released in the body, while the lock is held. Left to the member's own
    // destruction, it would go after the lock_guard had already unlocked.
    ~File() override {
      const std::lock_guard lock(guard_);
      file_.reset();
    }
    HostFileKind kind() const override { return file_->kind(); }
    ReadResult read(std::span<std::uint8_t> buffer) override {
      const std::lock_guard lock(guard_);
      return file_->read(buffer);
    }
    ReadFailure close() override {
      const std::lock_guard lock(guard_);
      return file_->close();
    }

   private:
    std::unique_ptr<HostFile> file_;
    // Refers to the LockedHost's mutex, so the host must outlive the files it opened.
    std::mutex& guard_;
  };

  HostFiles& host_;
  std::mutex guard_;
};

// Reads everything `write` put into a temporary stream.
std::string contentsOf(std::FILE* stream) {
  // Going from writing to reading on one stream needs a repositioning call between the two; this
  // one also starts the reading at the first byte.
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(Batch, OneLinePerFileInOrderAndStatusOneWhenAnyFailed) {
  const std::string grid = "3,3,5,1,0,0\r\n1,2,3\r\n4,5,6\r\n1,2,3\r\n";
  testing::FakeHostFiles host;
  for (const char* name : {"A.CSV", "B.CSV", "C.CSV", "sub/A.CSV"}) host.add(name, grid);
  host.add("ROW.CSV", "1,3,5,1,0,0\r\n1,2,3\r\n");  // one row: the layout divides by zero
  FakeFileEntry fifo;
  fifo.refusal = OpenRefusal::kNotRegular;
  host.add("fifo", fifo);
  host.add("map.tif", std::string("II*\0\x08\0\0\0", 8));
  LockedHost shared(host);

  std::mutex guard;
  std::map<std::string, Raster> written;
  BatchParts parts{shared, [] { return std::make_unique<testing::FakeTextScreen>(); },
                   [&](const Raster& raster, const std::string& path) {
                     const std::lock_guard lock(guard);
                     written[path] = raster;
                     if (path.find("C.png") != std::string::npos) throw HostError("disk full");
                   },
                   4};
  const std::string folder = ::testing::TempDir() + "batch-out";
  const std::vector<BatchFile> files{
      {"A.CSV", "A.CSV"},         {"missing.csv", "missing.csv"},
      {"B.CSV", "B.CSV"},         {"ROW.CSV", "ROW.CSV"},
      {"C.CSV", "C.CSV"},         {"sub/A.CSV", "sub/A.CSV"},
      {"tab\tname", "tab\tname"}, {"fifo", "fifo"},
      {"map.tif", "map.tif"},
  };
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(runBatch(folder, files, parts, out, err), 1);

  EXPECT_EQ(contentsOf(out), "A.CSV: " + folder + "/A.png\nB.CSV: " + folder + "/B.png\n");
  const std::string errors = contentsOf(err);
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = errors.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(errors.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 8u) << errors;
  EXPECT_TRUE(lines[0].starts_with("missing.csv: File not found in module GRIDLEVS at address "));
  EXPECT_TRUE(lines[1].starts_with("ROW.CSV: Division by zero in module GRIDLEVS at address "));
  EXPECT_EQ(lines[2], "C.CSV: picture not written: disk full");
  EXPECT_EQ(lines[3], "sub/A.CSV: skipped: A.png is already A.CSV's picture");
  EXPECT_EQ(lines[4], "tab^Iname: the name holds a control character: it cannot be typed");
  EXPECT_EQ(lines[5], "fifo: not a regular file");
  // The report as it stands, then the hint.
  EXPECT_TRUE(std::regex_match(
      lines[6], std::regex("map\\.tif: [A-Za-z ]+ in module GRIDLEVS at address [0-9A-F:]{9}; "
                           "this file looks like a TIFF image, not a grid file: "
                           "gridlevs --convert=map\\.tif NEW\\.CSV writes it as one")))
      << lines[6];
  EXPECT_EQ(lines[7], "2 drawn, 7 failed");
  std::fclose(out);
  std::fclose(err);

  // The same grid draws the same picture in every run, and something was drawn.
  ASSERT_EQ(written.size(), 3u);
  const Raster& a = written.at(folder + "/A.png");
  EXPECT_EQ(a.pixels, written.at(folder + "/B.png").pixels);
  EXPECT_NE(std::count(a.pixels.begin(), a.pixels.end(), 1), 0);  // contour lines
  EXPECT_NE(std::count(a.pixels.begin(), a.pixels.end(), 2), 0);  // the frame
}

// Asked to stop after the first picture: no file is started after it, the lines of what was done
// are written, the summary counts the rest, and the status is the stop's.
TEST(Batch, AStopEndsTheBatchWithTheLinesOfWhatWasDone) {
  testing::FakeHostFiles host;
  for (const char* name : {"A.CSV", "B.CSV", "C.CSV"}) {
    host.add(name, "2,2,3,1,0,0\r\n1,2\r\n3,4\r\n");
  }
  std::atomic<int> written{0};
  BatchParts parts{.host = host,
                   .makeTextScreen = [] { return std::make_unique<testing::FakeTextScreen>(); },
                   .writePicture = [&](const Raster&, const std::string&) { ++written; },
                   .workers = 1,
                   .stopStatus = [&] { return written > 0 ? 143 : 0; }};
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(runBatch("maps", {{"A.CSV", "A.CSV"}, {"B.CSV", "B.CSV"}, {"C.CSV", "C.CSV"}}, parts,
                     out, err),
            143);
  EXPECT_EQ(contentsOf(out), "A.CSV: maps/A.png\n");
  EXPECT_EQ(contentsOf(err), "1 drawn, 0 failed, 2 not drawn (stopped)\n");
  EXPECT_EQ(written, 1);
  std::fclose(out);
  std::fclose(err);
}

TEST(Batch, AllGoodFilesGiveStatusZero) {
  testing::FakeHostFiles host;
  host.add("A.CSV", "2,2,3,1,0,0\r\n1,2\r\n3,4\r\n");
  BatchParts parts{host, [] { return std::make_unique<testing::FakeTextScreen>(); },
                   [](const Raster&, const std::string&) {}, 2};
  std::FILE* out = std::tmpfile();
  EXPECT_EQ(runBatch(::testing::TempDir() + "batch-good", {{"A.CSV", "A.CSV"}}, parts, out, out),
            0);
  std::fclose(out);
}

}  // namespace
}  // namespace gridlevs
