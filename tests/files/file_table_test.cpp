// The FileTable against an in-memory host: the name and number checks in their order, the host's
// refusals, block reads, Ctrl-Z, push-back, read failures and closing.
#include "files/file_table.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_time_error.h"
#include "support/fake_host_files.h"
#include "support/runtime_error_matchers.h"

namespace gridlevs {
namespace {

using testing::FakeFileEntry;
using testing::FakeHostFiles;

// The error openForInput raises, or 0 when it opens.
int openError(FileTable& files, std::string_view name, int number) {
  // A refusal comes back as its error number; an exception of another type passes through and
  // fails the test. A successful open leaves the number in use in `files`.
  try {
    files.openForInput(name, number);
    return 0;
  } catch (const RunTimeError& error) {
    return error.number();
  }
}

// The pairs of a bad name with a bad number fix the order: "*.CSV" with 0 gives 64 and
// "C:TEST.CSV" with 0 gives 68, so both are refused before the number is looked at, while "KYBD:"
// with 0 gives 52 because devices come last.
TEST(FileTableNames, ChecksEachNameInOrder) {
  struct Case {
    std::string name;
    int number;
    int error;
  };
  // Small differences decide here: "KYBD" without its colon is an ordinary name, one letter before
  // a colon ("A:B") gives 68, but two letters or a digit give 64. Dots are counted within each
  // part of a path, so "DIR.EXT/A.B" passes and "A.B.C" does not.
  const Case cases[] = {
      {"", 1, 52},
      {"", 0, 52},
      {"KYBD:", 1, 68},
      {"scrn:", 1, 68},
      {"Lpt1:data", 1, 68},
      {"PIPE:x*y", 1, 68},  // a device name is not checked as a file name
      {"KYBD:", 0, 52},     // ... and is refused only after the number checks
      {"KYBD:", 256, 52},
      {"COM3:", 1, 64},
      {"KYBD", 1, 53},
      {"*.CSV", 1, 64},
      {"A?B", 1, 64},
      {"A\"B", 1, 64},
      {"A+B", 1, 64},
      {"A,B", 1, 64},
      {"A;B", 1, 64},
      {"A<B", 1, 64},
      {"A=B", 1, 64},
      {"A>B", 1, 64},
      {"A[B", 1, 64},
      {"A]B", 1, 64},
      {"A|B", 1, 64},
      {"AB:C", 1, 64},
      {"A:B", 1, 68},
      {std::string("A\x1F") + "B", 1, 64},
      {"...", 1, 64},
      {".HIDDEN", 1, 64},
      {"..X", 1, 64},
      {"A.B.C", 1, 64},
      {"A..B", 1, 64},
      {"DIR.EXT\\A.B.C", 1, 64},
      {"X/.../Y", 1, 64},
      {"*.CSV", 0, 64},  // name checks come before the number checks
      {"C:TEST.CSV", 1, 68},
      {"c:\\TEST.CSV", 1, 68},
      {"C:TEST.CSV", 0, 68},
      {"C:*.CSV", 1, 64},
      {"1:X", 1, 64},
      {"..\\TEST.CSV", 1, 53},  // acceptable names reach the host
      {"./A./B", 1, 53},
      {"DIR.EXT/A.B", 1, 53},
      {"\xE9T\xE9.CSV", 1, 53},
      {"TEST.CSV", 0, 52},
      {"TEST.CSV", 256, 52},
      {"TEST.CSV", -1, 52},
  };
  // The host is empty, so a name that passes the checks ends in 53, the host's own "not found".
  for (const Case& c : cases) {
    FakeHostFiles host;
    FileTable files(host);
    EXPECT_EQ(openError(files, c.name, c.number), c.error)
        << "name '" << c.name << "' #" << c.number;
    // 53 is the one error in the table that comes from the host; the others must be raised before
    // the host is asked to open anything.
    const bool reachedHost = !host.openedNames.empty();
    EXPECT_EQ(reachedHost, c.error == 53) << c.name;
    // The name alone, as the page checks the names of the files given to it.
    if (c.number == 1) {
      // Here 53 turns into 0: nothing is wrong with the name itself, only the file is absent.
      // Cases with other numbers are left out because nameError takes no number.
      EXPECT_EQ(FileTable::nameError(c.name), c.error == 53 ? 0 : c.error) << c.name;
    }
  }
}

TEST(FileTableNames, HostRefusalsAreToldApart) {
  // Several refusals share a number (75 for access denied, a directory and a file that is not
  // regular), and kOther falls back to 53, the same as not found.
  const std::pair<OpenRefusal, int> cases[] = {
      {OpenRefusal::kPathNotFound, 76}, {OpenRefusal::kNotFound, 53},
      {OpenRefusal::kAccessDenied, 75}, {OpenRefusal::kSharingViolation, 70},
      {OpenRefusal::kIsDirectory, 75},  {OpenRefusal::kNameTooLong, 64},
      {OpenRefusal::kUnknownUnit, 68},  {OpenRefusal::kDeviceFailure, 57},
      {OpenRefusal::kOther, 53},        {OpenRefusal::kNotRegular, 75},
  };
  for (const auto& [refusal, error] : cases) {
    FakeHostFiles host;
    FakeFileEntry entry;
    entry.refusal = refusal;
    host.add("F", entry);
    FileTable files(host);
    EXPECT_EQ(openError(files, "F", 1), error) << static_cast<int>(refusal);
    // A refused open must not leave the number occupied, or the next open on it would give 55.
    EXPECT_FALSE(files.isOpen(1));
  }
}

TEST(FileTableNumbers, FirstFreeAndAlreadyOpen) {
  FakeHostFiles host;
  host.add("A", "");
  FileTable files(host);
  EXPECT_EQ(files.firstFreeNumber(), 1);
  files.openForInput("A", 1);
  EXPECT_EQ(files.firstFreeNumber(), 2);
  EXPECT_RUNTIME_ERROR(files.openForInput("A", 1), 55);
  // A device name gives 68 on a free number; 55 here shows that the check for a number in use
  // comes before the refusal of devices.
  EXPECT_RUNTIME_ERROR(files.openForInput("KYBD:", 1), 55);
  files.openForInput("A", 255);  // the same file twice is not checked
  files.closeFile(1);
  // The lowest free number is wanted, not one above the highest in use: 255 is still open at this
  // point.
  EXPECT_EQ(files.firstFreeNumber(), 1);
  files.closeFile(1);  // not open: ignored
  files.closeFile(0);
  EXPECT_RUNTIME_ERROR(files.readByte(1), 52);
}

std::string readAll(FileTable& files, int number) {
  std::string bytes;
  // The result stays an int until it has been compared, because kEndOfData is not a byte of the
  // file and a cast to char first could make the two look alike.
  for (int b; (b = files.readByte(number)) != FileTable::kEndOfData;) bytes += static_cast<char>(b);
  return bytes;
}

TEST(FileTableReading, DiskFilesInBlocksOf512) {
  FakeHostFiles host;
  std::string contents;
  // 512 is not a multiple of 26, so a block that is lost, repeated or swapped shifts the letters
  // and shows in the comparison.
  for (int i = 0; i < 1300; ++i) contents += static_cast<char>('a' + i % 26);
  host.add("F", contents);
  FileTable files(host);
  files.openForInput("F", 1);
  EXPECT_EQ(readAll(files, 1), contents);
  // The sizes are those asked for, not those delivered: 512 + 512 + 276 bytes make the 1300, and a
  // fourth request finds the end. A short block alone is therefore not taken as the end of the
  // file.
  EXPECT_EQ(host.readSizes, (std::vector<std::size_t>{512, 512, 512, 512}));
  // The end is sticky: the host is not asked again.
  EXPECT_EQ(files.readByte(1), FileTable::kEndOfData);
  EXPECT_EQ(host.readSizes.size(), 4u);
}

TEST(FileTableReading, CharacterDevicesOneByteAtATime) {
  FakeHostFiles host;
  FakeFileEntry entry;
  entry.contents = "12,3";
  entry.kind = HostFileKind::kCharacterDevice;
  host.add("P", entry);
  FileTable files(host);
  files.openForInput("P", 1);
  EXPECT_EQ(readAll(files, 1), "12,3");
  // Five requests of one byte: four for the characters and one that finds the end.
  EXPECT_EQ(host.readSizes, (std::vector<std::size_t>(5, 1)));
}

TEST(FileTableReading, CtrlZEndsTheDataForGood) {
  FakeHostFiles host;
  // The literal is split because C and D are hexadecimal digits and would otherwise be read as
  // part of the \x1A escape.
  host.add("F", std::string("AB\x1A"
                            "CD",
                            5));
  FileTable files(host);
  files.openForInput("F", 1);
  EXPECT_EQ(readAll(files, 1), "AB");
  EXPECT_EQ(files.readByte(1), FileTable::kEndOfData);
  files.pushBack(1);  // nothing to push back after the end
  EXPECT_EQ(files.readByte(1), FileTable::kEndOfData);
}

TEST(FileTableReading, PushBackRepeatsOneByte) {
  FakeHostFiles host;
  FakeFileEntry entry;
  entry.contents = "XYZ";
  // A disk file has its byte in a block of 512, a device in a read of its own; push-back must work
  // the same from both.
  for (HostFileKind kind : {HostFileKind::kDisk, HostFileKind::kCharacterDevice}) {
    entry.kind = kind;
    host.add("F", entry);
    FileTable files(host);
    files.openForInput("F", 1);
    EXPECT_EQ(files.readByte(1), 'X');
    EXPECT_EQ(files.readByte(1), 'Y');
    files.pushBack(1);
    files.pushBack(1);  // one byte only
    EXPECT_EQ(files.readByte(1), 'Y');
    EXPECT_EQ(files.readByte(1), 'Z');
    EXPECT_EQ(files.readByte(1), FileTable::kEndOfData);
  }
}

TEST(FileTableReading, ReadFailuresCloseTheFile) {
  struct Case {
    HostFileKind kind;
    ReadFailure failure;
    int error;
  };
  const Case cases[] = {
      {HostFileKind::kDisk, ReadFailure::kOther, 75},
      {HostFileKind::kDisk, ReadFailure::kSharingViolation, 70},
      {HostFileKind::kCharacterDevice, ReadFailure::kOther, 57},
      {HostFileKind::kCharacterDevice, ReadFailure::kSharingViolation, 57},
  };
  for (const Case& c : cases) {
    FakeHostFiles host;
    FakeFileEntry entry;
    entry.contents = std::string(600, '1');
    entry.kind = c.kind;
    // Reads are counted from 0, so the first succeeds and the second fails. For a disk file that
    // is after 512 of the 600 bytes, for a device after a single one.
    entry.failingRead = 1;
    entry.readFailure = c.failure;
    host.add("F", entry);
    FileTable files(host);
    files.openForInput("F", 1);
    EXPECT_EQ(files.readByte(1), '1');
    // One byte has been taken already, so the disk case raises on the 512th pass and the device
    // case on the first; 600 passes are enough for both.
    EXPECT_RUNTIME_ERROR(for (int i = 0; i < 600; ++i) files.readByte(1), c.error);
    EXPECT_FALSE(files.isOpen(1));
    EXPECT_EQ(host.closeCount, 1);
  }
}

TEST(FileTableClosing, CloseFailureRaisesLikeARead) {
  FakeHostFiles host;
  FakeFileEntry entry;
  entry.closeFailure = ReadFailure::kOther;
  host.add("F", entry);
  FileTable files(host);
  files.openForInput("F", 1);
  EXPECT_RUNTIME_ERROR(files.closeFile(1), 75);
  // The number is free again although the close failed, which the reopening below depends on.
  EXPECT_FALSE(files.isOpen(1));
  files.openForInput("F", 1);
  files.openForInput("F", 2);
  files.closeAll();  // the run is ending: failures are not raised
  EXPECT_EQ(files.firstFreeNumber(), 1);
  // One failed close by closeFile and two by closeAll: the first failure must not keep closeAll
  // from closing the second file.
  EXPECT_EQ(host.closeCount, 3);
}

}  // namespace
}  // namespace gridlevs
