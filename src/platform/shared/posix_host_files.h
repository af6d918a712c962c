// The host's file system on a POSIX system: names converted from code page 437 to UTF-8, `\`
// and `/` both separating, a name that does not exist exactly looked up case-insensitively
// component by component, and each refusal (errno) told apart for the FileTable.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "files/host_file.h"

namespace gridlevs {

class PosixHostFiles : public HostFiles {
 public:
  // A FIFO is opened as any reader opens it: the open waits until a writer opens the other end
  // (and writes, or leaves again).
  OpenResult openForReading(std::string_view name) override;

  // Called before a file is opened, before each read, and every 50 ms while an open or a read
  // waits (a FIFO without a writer, a device with nothing to give): it may throw to end the
  // wait. Nothing by default.
  void setWatch(std::function<void()> watch) { watch_ = std::move(watch); }

  // Only regular files are opened: anything else (a FIFO, a device, a directory) is refused at
  // once with kNotRegular, without waiting for it to give anything.
  void setRegularFilesOnly(bool only) { regularOnly_ = only; }

  // A FIFO that nothing is written to within `milliseconds` of its opening is refused with
  // HostError ("nothing writes to the FIFO (waited 5 s)"); 0, the default, waits as long as
  // it takes.
  void setWriterWait(int milliseconds) { writerWait_ = milliseconds; }

 private:
  std::function<void()> watch_;
  bool regularOnly_ = false;
  int writerWait_ = 0;
};

// A host (UTF-8) name, such as a command-line argument, as the code page 437 bytes a user would
// type for it; a character code page 437 lacks becomes '?', which no file name may hold.
std::string cp437NameFromHost(std::string_view utf8Name);

// The host path a typed name stands for: UTF-8, with `\` turned into `/`.
std::string hostPathFor(std::string_view cp437Name);

// The path of an existing file or directory that `path` names when letter case is ignored in
// each component that does not exist exactly; when none exists, `missing` tells whether a
// directory of the path (kPathNotFound) or the last component (kNotFound) is missing.
struct CaseLookup {
  std::string path;
  OpenRefusal missing = OpenRefusal::kNone;
};
CaseLookup findIgnoringCase(const std::string& path);

}  // namespace gridlevs
