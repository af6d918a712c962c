// The FileTable on the real file system: files, folders, FIFOs, refusals and the host's name
// rules (separators, letter case, code page 437 names), in a temporary directory.
#include "platform/shared/posix_host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/run_time_error.h"
#include "files/file_table.h"

namespace gridlevs {
namespace {

class PosixHostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gridlevs-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(dir_ + "/LOCKED", std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void write(const std::string& name, const std::string& contents) const {
    std::ofstream(path(name), std::ios::binary) << contents;
  }

  // The error opening `name` raises, or 0.
  int openError(const std::string& name) {
    try {
      files_.openForInput(name, 1);
      files_.closeFile(1);
      return 0;
    } catch (const RunTimeError& error) {
      return error.number();
    }
  }

  std::string readAll(const std::string& name) {
    files_.openForInput(name, 1);
    std::string bytes;
    for (int b; (b = files_.readByte(1)) != FileTable::kEndOfData;) bytes += static_cast<char>(b);
    files_.closeFile(1);
    return bytes;
  }

  std::string dir_;
  PosixHostFiles host_;
  FileTable files_{host_};
};

TEST_F(PosixHostFilesTest, ReadsFilesAndTellsRefusalsApart) {
  write("TEST.CSV", "1,2\r\n");
  std::filesystem::create_directory(path("SUB"));
  EXPECT_EQ(readAll(path("TEST.CSV")), "1,2\r\n");
  EXPECT_EQ(openError(path("MISSING.CSV")), 53);
  EXPECT_EQ(openError(path("NODIR/TEST.CSV")), 76);
  EXPECT_EQ(openError(path("TEST.CSV/X")), 76);  // a file where a directory should be
  EXPECT_EQ(openError(path("SUB")), 75);
  EXPECT_EQ(openError(path("SUB/")), 75);
  EXPECT_EQ(openError(path(std::string(300, 'A'))), 64);
  std::filesystem::create_symlink(path("LOOP"), path("LOOP"));
  EXPECT_EQ(openError(path("LOOP")), 53);
  EXPECT_FALSE(files_.isOpen(1));
}

// A regular file is read ahead in larger blocks: every byte still comes once and in order, across
// the blocks' edges, and the end stays the end.
TEST_F(PosixHostFilesTest, LargeFilesReadWholeAcrossBlocks) {
  std::string contents;
  for (int i = 0; contents.size() < 100000; ++i) contents += std::to_string(i % 997) + ',';
  write("BIG.CSV", contents);
  EXPECT_EQ(readAll(path("BIG.CSV")), contents);
  write("EMPTY.CSV", "");
  EXPECT_EQ(readAll(path("EMPTY.CSV")), "");
}

TEST_F(PosixHostFilesTest, UnreadableFile) {
  write("LOCKED", "1");
  ::chmod(path("LOCKED").c_str(), 0);
  if (::geteuid() != 0) {
    EXPECT_EQ(openError(path("LOCKED")), 75);
    return;
  }
  // Root reads a mode-000 file: try it as an unprivileged user in a child process instead.
  ::chmod(dir_.c_str(), 0755);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(200);
    ::_exit(openError(path("LOCKED")));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 200) GTEST_SKIP() << "cannot become an unprivileged user";
  EXPECT_EQ(WEXITSTATUS(status), 75);
}

TEST_F(PosixHostFilesTest, NamesIgnoreLetterCaseAndTakeBothSeparators) {
  std::filesystem::create_directories(path("Maps/North"));
  write("Maps/North/TEST.CSV", "north");
  write("Maps/Other.csv", "other");
  EXPECT_EQ(readAll(path("maps/north/test.csv")), "north");
  EXPECT_EQ(readAll(path("MAPS\\NORTH\\Test.Csv")), "north");
  EXPECT_EQ(readAll(dir_ + "\\Maps\\OTHER.CSV"), "other");
  EXPECT_EQ(readAll(path("maps/./north/../OTHER.CSV")), "other");
  EXPECT_EQ(openError(path("maps/south/test.csv")), 76);
  EXPECT_EQ(openError(path("maps/north/none.csv")), 53);
  // An exact name wins over one that differs only in case.
  write("Maps/North/test.csv", "lower");
  EXPECT_EQ(readAll(path("Maps/North/test.csv")), "lower");
  EXPECT_EQ(readAll(path("Maps/North/TEST.CSV")), "north");
}

TEST_F(PosixHostFilesTest, NamesAreCodePage437) {
  write("\xC3\xA9t\xC3\xA9.csv", "summer");  // "été.csv" in UTF-8
  EXPECT_EQ(readAll(path("\x82t\x82.csv")), "summer");
  EXPECT_EQ(cp437NameFromHost("\xC3\xA9t\xC3\xA9.csv"), "\x82t\x82.csv");
  EXPECT_EQ(cp437NameFromHost("\xE2\x82\xAC"), "?");  // the euro sign has no byte
  EXPECT_EQ(cp437NameFromHost("\xFF"
                              "a"),
            "?a");
  // A byte that begins no valid character is unknown: a '/' written long stays no separator.
  EXPECT_EQ(cp437NameFromHost("\xC0\xAF"), "??");
  EXPECT_EQ(cp437NameFromHost("\xED\xA0\x80"), "???");  // a surrogate
  EXPECT_EQ(cp437NameFromHost("a\xC3"), "a?");          // cut short at the end
  EXPECT_EQ(hostPathFor("A\\B\x82"), "A/B\xC3\xA9");
}

TEST_F(PosixHostFilesTest, FifosAndCharacterDevicesAreReadAsTheyCome) {
  const std::string fifo = path("PIPE.CSV");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::string data = "1,2,3\r\n";
    for (char c : data) {
      if (::write(fd, &c, 1) != 1) break;
    }
    ::close(fd);
  });
  EXPECT_EQ(readAll(fifo), "1,2,3\r\n");  // the open waits for the writer
  writer.join();
  EXPECT_EQ(readAll("/dev/null"), "");
  const OpenResult null = host_.openForReading("/dev/null");
  ASSERT_NE(null.file, nullptr);
  EXPECT_EQ(null.file->kind(), HostFileKind::kCharacterDevice);
  null.file->close();
  write("DISK", "x");
  const OpenResult disk = host_.openForReading(path("DISK"));
  ASSERT_NE(disk.file, nullptr);
  EXPECT_EQ(disk.file->kind(), HostFileKind::kDisk);
  disk.file->close();
}

// Only regular files, where the batch reads: a FIFO nobody writes, a device and a folder are
// refused at once, without waiting; a regular file found ignoring case is read.
TEST_F(PosixHostFilesTest, RegularFilesOnlyRefusesTheRestAtOnce) {
  host_.setRegularFilesOnly(true);
  const std::string fifo = path("PIPE.CSV");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(path("SUB"));
  for (const std::string& name : {fifo, std::string("/dev/zero"), path("SUB")}) {
    EXPECT_EQ(host_.openForReading(name).refusal, OpenRefusal::kNotRegular) << name;
  }
  EXPECT_EQ(host_.openForReading(path("MISSING")).refusal, OpenRefusal::kNotFound);
  write("TEST.CSV", "1,2\r\n");
  EXPECT_EQ(readAll(path("test.csv")), "1,2\r\n");
}

}  // namespace
}  // namespace gridlevs
