// The numbered open files (1 ... 255): their checked opening for sequential input, byte-level
// reading through a block buffer, the one-byte push-back and the closing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "base/source_location.h"
#include "files/host_file.h"

namespace gridlevs {

class FileTable {
 public:
  static constexpr int kEndOfData = -1;
  static constexpr int kHighestNumber = 255;
  static constexpr std::size_t kDiskBufferSize = 512;

  explicit FileTable(HostFiles& host);
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // The smallest number >= 1 that no open file uses.
  int firstFreeNumber() const;

  // The error openForInput raises for `name` before it asks the host (52 for no name, 64 for a
  // name against the rules, 68 for a device or a drive), or 0 when the host is asked.
  static int nameError(std::string_view name);

  // Checks the name and the number and opens the file for sequential reading (errors 52, 53,
  // 55, 57, 64, 68, 70, 75, 76).
  void openForInput(std::string_view name, int number,
                    SourceLocation where = SourceLocation::current());

  // The next byte of the file, or kEndOfData once a Ctrl-Z or the physical end is reached (and
  // ever after). A host read failure closes the file and raises 57, 70 or 75.
  int readByte(int number, SourceLocation where = SourceLocation::current()) {
    // The byte from the buffer, inline; the end, a refill or an unknown number out of line.
    if (number >= 1 && number <= kHighestNumber && files_[number]) {
      OpenFile& file = *files_[number];
      if (!file.atEnd && file.position < file.fill && file.buffer[file.position] != kCtrlZ) {
        file.canPushBack = true;
        return file.buffer[file.position++];
      }
    }
    return readByteSlowly(number, where);
  }

  // The bytes of the file's buffer not read yet, for a reader that scans a run of them at once:
  // empty at the end, when the buffer is used up (readByte then refills it) or for a number that
  // is not open. A Ctrl-Z among them ends the data there: the reader must not take it.
  std::span<const std::uint8_t> bufferedBytes(int number) const {
    if (number < 1 || number > kHighestNumber || !files_[number]) return {};
    const OpenFile& file = *files_[number];
    if (file.atEnd) return {};
    return {file.buffer.data() + file.position, file.fill - file.position};
  }
  // Takes the first `count` (at least 1) of those bytes as read, as readByte would one by one.
  void consumeBuffered(int number, std::size_t count) {
    OpenFile& file = *files_[number];
    file.position += count;
    file.canPushBack = true;
  }

  // Makes the byte just read the next byte again (one byte only).
  void pushBack(int number);

  // Closes the file; a number that is not open is ignored. A host failure raises like a read.
  void closeFile(int number, SourceLocation where = SourceLocation::current());

  // Closes every open file, ignoring host failures: the run is ending.
  void closeAll();

  bool isOpen(int number) const;

 private:
  struct OpenFile {
    std::unique_ptr<HostFile> handle;
    bool characterDevice = false;
    std::size_t bufferSize = kDiskBufferSize;
    std::size_t fill = 0;
    std::size_t position = 0;
    bool atEnd = false;
    bool canPushBack = false;
    std::array<std::uint8_t, kDiskBufferSize> buffer{};
  };

  static constexpr std::uint8_t kCtrlZ = 0x1A;

  int readByteSlowly(int number, const SourceLocation& where);
  OpenFile& openFile(int number, const SourceLocation& where);
  [[noreturn]] void failRead(int number, ReadFailure failure, const SourceLocation& where);

  HostFiles& host_;
  std::array<std::unique_ptr<OpenFile>, kHighestNumber + 1> files_;
};

}  // namespace gridlevs
