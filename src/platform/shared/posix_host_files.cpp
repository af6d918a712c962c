#include "platform/shared/posix_host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/host_error.h"
#include "base/text.h"
#include "base/utf8.h"
#include "platform/shared/cp437.h"

namespace gridlevs {
namespace {

constexpr int kWatchInterval = 50;  // milliseconds

void watch(const std::function<void()>& hook) {
  if (hook) hook();
}

// Waits until `fd` has something to read (or its writer left), watching meanwhile.
void waitForInput(int fd, const std::function<void()>& hook) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kWatchInterval) != 0) return;  // ready, or an error the read will tell
    watch(hook);
  }
}

// Waits up to `limitMs` for something to read in the FIFO `fd` (or for its writer to leave),
// watching meanwhile; throws HostError when nothing came.
void waitForWriter(int fd, int limitMs, const std::function<void()>& hook) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kWatchInterval)));
    if (ready > 0 || (ready < 0 && errno != EINTR)) return;  // the read tells an error
    watch(hook);
  }
  throw HostError("nothing writes to the FIFO (waited " +
                  (limitMs % 1000 == 0 ? std::to_string(limitMs / 1000) + " s)"
                                       : std::to_string(limitMs) + " ms)"));
}

// A regular file is read from the system in larger blocks than the file table asks for, and
// the table's blocks are served from them: the same bytes, a few system calls instead of one
// for every 512 bytes.
constexpr std::size_t kReadAhead = 32768;

class PosixFile : public HostFile {
 public:
  PosixFile(int fd, HostFileKind kind, bool regular, std::function<void()> watch)
      : fd_(fd), kind_(kind), watch_(std::move(watch)) {
    if (regular) ahead_.resize(kReadAhead);
  }
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  HostFileKind kind() const override { return kind_; }

  ReadResult read(std::span<std::uint8_t> buffer) override {
    watch(watch_);
    if (kind_ == HostFileKind::kCharacterDevice) waitForInput(fd_, watch_);
    if (ahead_.empty()) return readNow(buffer);
    if (aheadStart_ == aheadEnd_) {
      const ReadResult block = readNow(ahead_);
      if (block.failure != ReadFailure::kNone || block.count == 0) return block;
      aheadStart_ = 0;
      aheadEnd_ = block.count;
    }
    const std::size_t count = std::min(buffer.size(), aheadEnd_ - aheadStart_);
    std::copy_n(ahead_.begin() + static_cast<std::ptrdiff_t>(aheadStart_), count, buffer.begin());
    aheadStart_ += count;
    return {count, ReadFailure::kNone};
  }

  ReadFailure close() override {
    const int fd = fd_;
    fd_ = -1;
    // After EINTR the descriptor is gone on this system: nothing to retry.
    if (::close(fd) != 0 && errno != EINTR) return ReadFailure::kOther;
    return ReadFailure::kNone;
  }

 private:
  ReadResult readNow(std::span<std::uint8_t> buffer) {
    for (;;) {
      const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
      if (count >= 0) return {static_cast<std::size_t>(count), ReadFailure::kNone};
      if (errno == EINTR) continue;
      // A mandatory lock makes a read fail with EAGAIN.
      const bool locked = errno == EAGAIN || errno == EWOULDBLOCK;
      return {0, locked ? ReadFailure::kSharingViolation : ReadFailure::kOther};
    }
  }

  int fd_;
  HostFileKind kind_;
  std::function<void()> watch_;
  std::vector<std::uint8_t> ahead_;  // empty: every read goes to the system
  std::size_t aheadStart_ = 0;
  std::size_t aheadEnd_ = 0;
};

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of `directory` that matches `name` ignoring letter case; of several, the first in
// byte order, so the choice does not depend on the order the directory lists them in.
std::optional<std::string> matchInDirectory(const std::string& directory, std::string_view name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate(entry->d_name);
    if (!sameIgnoringCase(candidate, name)) continue;
    if (!best || candidate < *best) best = std::string(candidate);
  }
  ::closedir(dir);
  return best;
}

std::string join(const std::string& directory, std::string_view name) {
  if (directory.empty()) return std::string(name);
  if (directory.back() == '/') return directory + std::string(name);
  return directory + "/" + std::string(name);
}

// A descriptor for something that is not a regular file, where only those are opened.
constexpr int kNotRegularFile = -2;

// Opens without waiting (a FIFO opens at once even without a writer); the descriptor is made
// blocking again once a FIFO has a writer that wrote or left. With `regularOnly`, anything but
// a regular file is refused with kNotRegularFile: before it is opened (opening a device can
// act on it: a serial line's modem lines, a tape's rewind), and again once open, for a file
// put in its place meanwhile.
int openReadOnly(const std::string& path, const std::function<void()>& hook, bool regularOnly,
                 int writerWaitMs) {
  struct stat info;
  if (regularOnly && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return kNotRegularFile;
  }
  int fd = -1;
  for (;;) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0 || errno != EINTR) break;
  }
  if (fd < 0) return fd;
  const bool known = ::fstat(fd, &info) == 0;
  if (regularOnly && (!known || !S_ISREG(info.st_mode))) {
    ::close(fd);
    return kNotRegularFile;
  }
  if (known && S_ISFIFO(info.st_mode)) {
    try {
      if (writerWaitMs > 0) waitForWriter(fd, writerWaitMs, hook);
      waitForInput(fd, hook);
    } catch (...) {
      ::close(fd);
      throw;
    }
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

OpenRefusal refusalFor(int error) {
  switch (error) {
    case ENOENT:
      return OpenRefusal::kNotFound;
    case ENOTDIR:
      return OpenRefusal::kPathNotFound;
    case EACCES:
    case EPERM:
      return OpenRefusal::kAccessDenied;
    case EISDIR:
      return OpenRefusal::kIsDirectory;
    case ETXTBSY:
    case EAGAIN:
      return OpenRefusal::kSharingViolation;
    case ENAMETOOLONG:
      return OpenRefusal::kNameTooLong;
    case ENXIO:
    case ENODEV:
      return OpenRefusal::kUnknownUnit;
    case EIO:
      return OpenRefusal::kDeviceFailure;
    default:
      return OpenRefusal::kOther;
  }
}

}  // namespace

std::string hostPathFor(std::string_view cp437Name) {
  std::string path;
  path.reserve(cp437Name.size());
  for (char c : cp437Name) {
    const auto code = static_cast<std::uint8_t>(c);
    if (c == '\\') {
      path += '/';
    } else if (code < 0x7F) {
      path += c;
    } else {
      appendUtf8(path, cp437ToUnicode(code));
    }
  }
  return path;
}

std::string cp437NameFromHost(std::string_view utf8Name) {
  std::string name;
  std::size_t i = 0;
  while (i < utf8Name.size()) {
    // A byte that begins no valid character stands for itself as an unknown one.
    const std::span<const std::uint8_t> rest = bytesOf(utf8Name.substr(i));
    const auto length = static_cast<std::size_t>(utf8Length(rest[0]));
    const std::optional<char32_t> codePoint =
        length > 0 && length <= rest.size() ? decodeUtf8(rest.first(length)) : std::nullopt;
    i += codePoint ? length : 1;
    if (!codePoint) {
      name += '?';
    } else if (*codePoint < 0x7F) {
      name += static_cast<char>(*codePoint);
    } else {
      const std::optional<std::uint8_t> code = cp437FromUnicode(*codePoint);
      name += code ? static_cast<char>(*code) : '?';
    }
  }
  return name;
}

CaseLookup findIgnoringCase(const std::string& path) {
  std::vector<std::string_view> components;
  const std::string_view whole(path);
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find('/', start);
    if (end == std::string_view::npos) end = whole.size();
    components.push_back(whole.substr(start, end - start));
    start = end + 1;
  }
  std::string resolved = path.starts_with('/') ? "/" : "";
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string_view name = components[i];
    const bool last = i + 1 == components.size();
    if (name.empty()) continue;  // a doubled, leading or trailing slash
    if (!resolved.empty() && resolved.back() != '/' && !isDirectory(resolved)) {
      return {path, OpenRefusal::kPathNotFound};
    }
    std::string candidate = join(resolved, name);
    if (name != "." && name != ".." && !exists(candidate)) {
      const std::optional<std::string> match = matchInDirectory(resolved, name);
      if (!match) return {path, last ? OpenRefusal::kNotFound : OpenRefusal::kPathNotFound};
      candidate = join(resolved, *match);
    }
    resolved = std::move(candidate);
  }
  if (path.ends_with('/')) resolved += '/';
  return {resolved, OpenRefusal::kNone};
}

OpenResult PosixHostFiles::openForReading(std::string_view name) {
  watch(watch_);
  std::string path = hostPathFor(name);
  int fd = openReadOnly(path, watch_, regularOnly_, writerWait_);
  if (fd == -1 && errno == ENOENT) {
    const CaseLookup lookup = findIgnoringCase(path);
    if (lookup.missing != OpenRefusal::kNone) return {nullptr, lookup.missing};
    fd = openReadOnly(lookup.path, watch_, regularOnly_, writerWait_);
  }
  if (fd == kNotRegularFile) return {nullptr, OpenRefusal::kNotRegular};
  if (fd < 0) return {nullptr, refusalFor(errno)};

  struct stat info;
  if (::fstat(fd, &info) != 0) {
    const OpenRefusal refusal = refusalFor(errno);
    ::close(fd);
    return {nullptr, refusal};
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    return {nullptr, OpenRefusal::kIsDirectory};
  }
  // Terminals, pipes and sockets deliver bytes as they come: read them one at a time.
  const bool stream = S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
  return {
      std::make_unique<PosixFile>(fd, stream ? HostFileKind::kCharacterDevice : HostFileKind::kDisk,
                                  S_ISREG(info.st_mode), watch_),
      OpenRefusal::kNone};
}

}  // namespace gridlevs
