// The host's file system as the FileTable sees it: open a named file for reading with the
// refusal told apart, read blocks from it, close it. The real one lives in platform/; tests use
// an in-memory fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace gridlevs {

// Why the host refused to open a name.
enum class OpenRefusal {
  kNone,
  kPathNotFound,      // a directory of the path does not exist, or is not a directory
  kNotFound,          // the file itself does not exist
  kAccessDenied,      // protection refuses the file
  kSharingViolation,  // a lock or sharing violation
  kIsDirectory,       // the name is a directory
  kNameTooLong,       // the path is longer than the host accepts
  kUnknownUnit,       // a device the host knows no driver for
  kDeviceFailure,     // an input/output failure of the medium
  kNotRegular,        // not a regular file, where only regular files are opened
  kOther,             // any other refusal
};

// Why a read or a close failed.
enum class ReadFailure {
  kNone,
  kSharingViolation,  // a lock or sharing violation
  kOther,
};

struct ReadResult {
  std::size_t count = 0;  // bytes delivered; 0 with kNone is the end of the data
  ReadFailure failure = ReadFailure::kNone;
};

enum class HostFileKind {
  kDisk,
  kCharacterDevice,  // terminals, pipes and other streams that deliver bytes as they come
};

class HostFile {
 public:
  virtual ~HostFile() = default;

  virtual HostFileKind kind() const = 0;
  // Reads up to buffer.size() bytes.
  virtual ReadResult read(std::span<std::uint8_t> buffer) = 0;
  // Releases the handle; called once, after which the object is only destroyed.
  virtual ReadFailure close() = 0;
};

struct OpenResult {
  std::unique_ptr<HostFile> file;  // set when the open succeeded
  OpenRefusal refusal = OpenRefusal::kNone;
};

class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // Opens `name` for reading only, without sharing restrictions. The name is as the user typed
  // it (code page 437 bytes) and has passed the FileTable's checks; the host resolves it by its
  // own rules.
  virtual OpenResult openForReading(std::string_view name) = 0;
};

}  // namespace gridlevs
