/*
 * Opens files by number after checking name and number, then hands out their bytes one at a time.
 * A name passes the device, drive, character and dot checks before the host is asked, and each
 * refusal or host failure is turned into a run-time error number. An open file lives in the slot
 * of its number together with its buffer. The inline readByte serves bytes from that buffer and
 * falls back on readByteSlowly for a refill, the end of the data or a number that is not open.
 * Closing, or a failed read, empties the slot and frees the number.
 */
#include "files/file_table.h"

#include <utility>

#include "base/run_time_error.h"

namespace gridlevs {
namespace {

// Each name must be exactly four characters: namesDevice compares four and expects the colon right
// after them.
constexpr std::string_view kDeviceNames[] = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                             "LPT1", "LPT2", "LPT3", "PIPE"};

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// KYBD:, SCRN:, ... in either letter case, with anything after the colon.
bool namesDevice(std::string_view name) {
  // The length test comes first so that name[4] exists. Without its colon, as in "COM1", the name
  // is treated as an ordinary file name.
  if (name.size() < 5 || name[4] != ':') return false;
  for (std::string_view device : kDeviceNames) {
    bool same = true;
    for (std::size_t i = 0; i < 4; ++i) same = same && upper(name[i]) == device[i];
    if (same) return true;
  }
  return false;
}

bool forbiddenCharacter(char c) {
  // Taken as unsigned, so that bytes from 0x80 up are not negative where char is signed and do not
  // fall under the control character test.
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20) return true;
  switch (c) {
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
    case '*':
    case '?':
      return true;
    default:
      return false;
  }
}

// "." and ".." stand; "...", ".x" and "a.b.c" do not.
bool badDots(std::string_view component) {
  if (component == "." || component == "..") return false;
  // Empty components come from a leading, doubled or trailing separator and are accepted.
  if (component.empty()) return false;
  if (component.front() == '.') return true;
  // The first and last dot differ only when there are at least two; with no dot both searches give
  // npos and are equal.
  return component.find('.') != component.rfind('.');
}

// The character and dot checks of a file name (the part after a drive): error 64 or 0.
int fileNameError(std::string_view path) {
  for (char c : path) {
    if (forbiddenCharacter(c)) return errors::kBadFileName;
  }
  std::size_t start = 0;
  // A start equal to the size is still a valid, empty component, as after the separator in "a/".
  // For "a/b" the starts are 0 and 2, and the next one, 4, ends the loop.
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    if (badDots(path.substr(start, end - start))) return errors::kBadFileName;
    start = end + 1;
  }
  return 0;
}

int openError(OpenRefusal refusal) {
  switch (refusal) {
    case OpenRefusal::kNone:
      return 0;
    case OpenRefusal::kPathNotFound:
      return errors::kPathNotFound;
    case OpenRefusal::kNotFound:
      return errors::kFileNotFound;
    case OpenRefusal::kAccessDenied:
      return errors::kPathFileAccessError;
    case OpenRefusal::kSharingViolation:
      return errors::kPermissionDenied;
    case OpenRefusal::kIsDirectory:
    case OpenRefusal::kNotRegular:
      return errors::kPathFileAccessError;
    case OpenRefusal::kNameTooLong:
      return errors::kBadFileName;
    case OpenRefusal::kUnknownUnit:
      return errors::kDeviceUnavailable;
    case OpenRefusal::kDeviceFailure:
      return errors::kDeviceIoError;
    case OpenRefusal::kOther:
      return errors::kFileNotFound;
  }
  return errors::kFileNotFound;
}

// A read or close failure: 57 on a character device; on a disk file 70 for a lock or sharing
// violation and 75 for anything else.
int hostFailureError(bool characterDevice, ReadFailure failure) {
  if (characterDevice) return errors::kDeviceIoError;
  return failure == ReadFailure::kSharingViolation ? errors::kPermissionDenied
                                                   : errors::kPathFileAccessError;
}

}  // namespace

FileTable::FileTable(HostFiles& host) : host_(host) {}

FileTable::~FileTable() {
  closeAll();
}

// Slot 0 is never given out. With all 255 numbers taken the result is 256, which openForInput
// refuses as a bad number.
int FileTable::firstFreeNumber() const {
  for (int number = 1; number <= kHighestNumber; ++number) {
    if (!files_[number]) return number;
  }
  // Unreachable in this program, which opens one file at a time.
  return kHighestNumber + 1;
}

bool FileTable::isOpen(int number) const {
  return number >= 1 && number <= kHighestNumber && files_[number] != nullptr;
}

// Makes the name checks of openForInput in the same order, so the two must be changed together.
// The device test precedes the character test, which would reject the colon. The rest of a drive
// name is checked before the drive is refused: "C:a*b" gives 64, "C:ab" gives 68.
int FileTable::nameError(std::string_view name) {
  if (name.empty()) return errors::kBadFileNameOrNumber;
  if (namesDevice(name)) return errors::kDeviceUnavailable;
  const bool drive = name.size() >= 2 && isLetter(name[0]) && name[1] == ':';
  if (const int error = fileNameError(drive ? name.substr(2) : name)) return error;
  return drive ? errors::kDeviceUnavailable : 0;
}

void FileTable::openForInput(std::string_view name, int number, SourceLocation where) {
  if (name.empty()) raiseError(errors::kBadFileNameOrNumber, where);
  const bool device = namesDevice(name);
  if (!device) {
    const bool drive = name.size() >= 2 && isLetter(name[0]) && name[1] == ':';
    if (const int error = fileNameError(drive ? name.substr(2) : name)) raiseError(error, where);
    // This host has no drives, so the current directory of a named drive cannot be found.
    if (drive) raiseError(errors::kDeviceUnavailable, where);
  }
  if (number < 1 || number > kHighestNumber) raiseError(errors::kBadFileNameOrNumber, where);
  if (files_[number]) raiseError(errors::kFileAlreadyOpen, where);
  // A device name is refused only after the number has been checked: "KYBD:" gives 52 with number
  // 0, 55 with a number in use and 68 otherwise.
  if (device) raiseError(errors::kDeviceUnavailable, where);

  OpenResult opened = host_.openForReading(name);
  if (!opened.file) {
    const int error = openError(opened.refusal);
    // A result with neither a file nor a refusal maps to 0, which is no error to raise, so it
    // becomes file not found.
    raiseError(error != 0 ? error : errors::kFileNotFound, where);
  }
  auto file = std::make_unique<OpenFile>();
  file->characterDevice = opened.file->kind() == HostFileKind::kCharacterDevice;
  // With a buffer of one byte, a character device is asked for no more than the byte wanted now.
  file->bufferSize = file->characterDevice ? 1 : kDiskBufferSize;
  file->handle = std::move(opened.file);
  // The slot is filled last, with the entry complete, so isOpen does not see a half-built file.
  files_[number] = std::move(file);
}

FileTable::OpenFile& FileTable::openFile(int number, const SourceLocation& where) {
  if (!isOpen(number)) raiseError(errors::kBadFileNameOrNumber, where);
  return *files_[number];
}

int FileTable::readByteSlowly(int number, const SourceLocation& where) {
  OpenFile& file = openFile(number, where);
  // Cleared before anything else, so that reaching the end leaves no byte to push back.
  file.canPushBack = false;
  if (file.atEnd) return kEndOfData;
  if (file.position == file.fill) {
    const ReadResult result =
        file.handle->read(std::span<std::uint8_t>(file.buffer.data(), file.bufferSize));
    // failRead destroys the entry that file refers to and does not return, so the reference is not
    // used afterwards.
    if (result.failure != ReadFailure::kNone) failRead(number, result.failure, where);
    if (result.count == 0) {
      file.atEnd = true;
      return kEndOfData;
    }
    // The count is capped at the size asked for, which keeps position within the buffer.
    file.fill = result.count < file.bufferSize ? result.count : file.bufferSize;
    file.position = 0;
  }
  const std::uint8_t byte = file.buffer[file.position++];
  // The end is remembered, so bytes after the Ctrl-Z are not delivered: a buffer of 'A', 0x1A, 'B'
  // yields 65, then kEndOfData on each later call.
  if (byte == kCtrlZ) {
    file.atEnd = true;
    return kEndOfData;
  }
  file.canPushBack = true;
  return byte;
}

void FileTable::pushBack(int number) {
  if (!isOpen(number)) return;
  OpenFile& file = *files_[number];
  if (!file.canPushBack) return;
  // The flag is set only after a byte was taken from the present buffer, so position is at least 1
  // here. Clearing it limits the step back to one byte.
  --file.position;
  file.canPushBack = false;
}

void FileTable::failRead(int number, ReadFailure failure, const SourceLocation& where) {
  // Copied out because the entry is gone by the time the error is chosen. The result of close is
  // ignored: the read failure is the one reported.
  const bool characterDevice = files_[number]->characterDevice;
  files_[number]->handle->close();
  files_[number].reset();
  raiseError(hostFailureError(characterDevice, failure), where);
}

void FileTable::closeFile(int number, SourceLocation where) {
  if (!isOpen(number)) return;
  // Moved out of the table before closing, so the number is free again even when the close fails
  // and raises.
  std::unique_ptr<OpenFile> file = std::move(files_[number]);
  const ReadFailure failure = file->handle->close();
  if (failure != ReadFailure::kNone)
    raiseError(hostFailureError(file->characterDevice, failure), where);
}

void FileTable::closeAll() {
  for (auto& file : files_) {
    if (!file) continue;
    file->handle->close();
    file.reset();
  }
}

}  // namespace gridlevs
