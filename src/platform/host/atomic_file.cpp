// A whole file written so that a reader never sees it half-written, no file is left behind and an
// existing file stays as it was when the write fails: the bytes go into an unnamed file in the
// target's directory (O_TMPFILE), which is then given the target's name (a short unique name and a
// rename where the name is taken). Where unnamed files are not offered, a short unique name is used
// from the start. A symbolic link is followed and its final target replaced; a character device or
// a FIFO is written in place; anything else that is not a regular file is refused.
#include "platform/host/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/host/write_all.h"

namespace gridlevs {
namespace {

// The message for a failed system call, errno's reason after `what`.
std::string systemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a path finally names, symbolic links followed (a link to nowhere gives the name it
// points to, which is then created).
std::string finalTarget(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::vector<char> link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
      throw HostError(systemError("cannot read the symbolic link"));
    }
    std::string next(link.data(), static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : directoryOf(path) + "/" + next;
  }
  errno = ELOOP;
  throw HostError(systemError("cannot follow the symbolic link"));
}

// A name of 12 characters in `directory` that was free a moment ago.
std::string uniqueName(const std::string& directory) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  std::string name = directory + "/.gl";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name + ".tmp";
}

// A character device or a FIFO: the bytes are written into it, as a program writing to it
// would. A FIFO nobody reads fails at once instead of waiting for a reader.
void writeInPlace(const std::string& target, bool fifo, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
  if (fd < 0) {
    if (fifo && errno == ENXIO) throw HostError("nothing reads the FIFO");
    throw HostError(systemError("cannot open"));
  }
  if (fifo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!writeAll(fd, bytes)) {
    const int error = errno;
    ::close(fd);
    errno = error;
    throw HostError(systemError("write failed"));
  }
  if (::close(fd) != 0) throw HostError(systemError("write failed"));
}

// Gives the written file `fd` (unnamed) the name `name`; false with errno set when it cannot.
bool linkUnnamed(int fd, const std::string& name) {
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Writes the bytes into a new file in the target's directory and puts it in the target's
// place. `existing` is the target's status when it is a regular file (its mode is kept).
// Without `unnamedFirst` a short unique name is used from the start.
void replaceFile(const std::string& target, const struct stat* existing,
                 std::span<const std::uint8_t> bytes, bool unnamedFirst = true) {
  const std::string directory = directoryOf(target);
  bool unnamed = unnamedFirst;
  int fd = unnamed ? ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
  std::string temporary;
  if (fd < 0) {
    unnamed = false;
    for (int attempt = 0; attempt < 20 && fd < 0; ++attempt) {
      temporary = uniqueName(directory);
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw HostError(systemError("cannot create the temporary file"));
  }
  std::string failure;
  if (existing != nullptr) {
    // Best effort: a root writer keeps the owner; where it cannot, the writer owns the file.
    if (::getuid() == 0) {
      [[maybe_unused]] const int kept = ::fchown(fd, existing->st_uid, existing->st_gid);
    }
    (void)::fchmod(fd, existing->st_mode & 07777);
  }
  if (!writeAll(fd, bytes)) failure = systemError("write failed");
  if (failure.empty() && unnamed) {
    // A new target gets its name at once; a taken name is replaced through a rename.
    temporary = existing == nullptr ? target : uniqueName(directory);
    bool linked = linkUnnamed(fd, temporary);
    if (!linked && errno == EEXIST) {
      temporary = uniqueName(directory);  // the target appeared meanwhile, or a name clash
      linked = linkUnnamed(fd, temporary);
    }
    if (!linked) {
      // Linking an unnamed file is not allowed here (no /proc, no privilege): a named one.
      ::close(fd);
      return replaceFile(target, existing, bytes, false);
    }
  }
  if (::close(fd) != 0 && failure.empty()) failure = systemError("write failed");
  if (failure.empty() && temporary != target &&
      std::rename(temporary.c_str(), target.c_str()) != 0) {
    failure = systemError("cannot replace the file");
  }
  if (failure.empty()) return;
  if (!temporary.empty() && temporary != target) ::unlink(temporary.c_str());
  throw HostError(failure);
}

}  // namespace

void writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string target = finalTarget(path);
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0) {
    if (errno != ENOENT) throw HostError(systemError("cannot look at the file"));
    return replaceFile(target, nullptr, bytes);
  }
  if (S_ISREG(status.st_mode)) return replaceFile(target, &status, bytes);
  if (S_ISCHR(status.st_mode)) return writeInPlace(target, false, bytes);
  if (S_ISFIFO(status.st_mode)) return writeInPlace(target, true, bytes);
  if (S_ISDIR(status.st_mode)) throw HostError("it is a directory");
  if (S_ISBLK(status.st_mode)) throw HostError("it is a block device, which is never written");
  throw HostError("it is not a regular file");
}

bool namesRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace gridlevs
