// A whole file written so that a reader never sees it half-written, no file is left behind and an
// existing file stays as it was when the write fails: the bytes go into an unnamed file in the
// target's directory (O_TMPFILE), which is then given the target's name (a short unique name and a
// rename where the name is taken). Where unnamed files are not offered, a short unique name is used
// from the start. A writer killed between naming its file and the rename (SIGKILL, a power cut)
// leaves that file; the next replacement in the folder removes it. A symbolic link is followed and
// its final target replaced; a character device or a FIFO is written in place; anything else that
// is not a regular file is refused.
#include "platform/host/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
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

// A temporary's name in `directory`, free a moment ago: ".gl-PID-xxxxxx.tmp", the writer's
// process number in it, so that one left by a writer killed between naming it and the rename
// can be told from one still being written.
constexpr char kTemporaryStart[] = ".gl-";
constexpr char kTemporaryEnd[] = ".tmp";

std::string uniqueName(const std::string& directory) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // One for each thread: a batch replaces files on several at once.
  thread_local std::mt19937 random{std::random_device{}()};
  std::string name = directory + "/" + kTemporaryStart + std::to_string(::getpid()) + "-";
  for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name + kTemporaryEnd;
}

// The writer's process number of a temporary's name, or 0 for any other name.
pid_t writerOf(const char* name) {
  const std::size_t length = std::strlen(name);
  const std::size_t start = sizeof kTemporaryStart - 1;
  const std::size_t end = sizeof kTemporaryEnd - 1;
  if (length < start + end + 8 || std::strncmp(name, kTemporaryStart, start) != 0 ||
      std::strcmp(name + length - end, kTemporaryEnd) != 0) {
    return 0;
  }
  long pid = 0;
  std::size_t i = start;
  for (; i < length && name[i] >= '0' && name[i] <= '9' && pid < 1'000'000'000; ++i) {
    pid = pid * 10 + (name[i] - '0');
  }
  if (i == start || name[i] != '-' || length - end - (i + 1) != 6) return 0;
  return static_cast<pid_t>(pid);
}

// Removes the temporaries that writers which no longer run left in `directory` (killed between
// naming one and the rename, where nothing can remove it), once per directory and process.
void removeLeftTemporaries(const std::string& directory) {
  static std::mutex guard;
  static std::vector<std::string> swept;
  {
    const std::lock_guard lock(guard);
    if (std::find(swept.begin(), swept.end(), directory) != swept.end()) return;
    swept.push_back(directory);
  }
  DIR* folder = ::opendir(directory.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    const pid_t writer = writerOf(entry->d_name);
    if (writer <= 0 || writer == ::getpid()) continue;
    if (::kill(writer, 0) == 0 || errno != ESRCH) continue;  // it runs, or cannot be told
    struct stat status {};
    if (::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode)) {
      ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
  }
  ::closedir(folder);
}

// Writes with SIGPIPE held back on this thread, so that a reader that goes away partway fails
// the write (EPIPE) instead of ending the process; the SIGPIPE the write raised is taken.
bool writeWithoutPipeSignal(int fd, std::span<const std::uint8_t> bytes) {
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipe, &previous);
  const bool written = writeAll(fd, bytes);
  const int error = errno;
  if (!written && error == EPIPE && !pendingBefore) {
    const timespec none{};
    while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

// A character device or a FIFO: the bytes are written into it, as a program writing to it
// would. A FIFO nobody reads fails at once instead of waiting for a reader, and one whose
// reader leaves partway fails there.
void writeInPlace(const std::string& target, bool fifo, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
  if (fd < 0) {
    if (fifo && errno == ENXIO) throw HostError("nothing reads the FIFO");
    throw HostError(systemError("cannot open"));
  }
  if (fifo) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!writeWithoutPipeSignal(fd, bytes)) {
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
  if (existing != nullptr) removeLeftTemporaries(directory);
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

std::string fileIdentity(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return "";
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

}  // namespace gridlevs
