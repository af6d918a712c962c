#include "platform/host/file_source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace gridlevs {
namespace {

std::string reason(int error) {
  return std::strerror(error);
}

ssize_t readSome(int fd, char* into, std::size_t most) {
  ssize_t n;
  do {
    n = ::read(fd, into, most);
  } while (n < 0 && errno == EINTR);
  return n;
}

// A regular file: read again from where it was first found.
class FileSource : public ByteSource {
 public:
  FileSource(int fd, bool owned, off_t start, std::uint64_t size)
      : fd_(fd), owned_(owned), start_(start), size_(size) {
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  ~FileSource() override {
    if (owned_) ::close(fd_);
  }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::size_t read(char* into, std::size_t most) override {
    const ssize_t n = readSome(fd_, into, most);
    if (n < 0) throw HostError("cannot be read: " + reason(errno));
    return static_cast<std::size_t>(n);
  }
  void restart() override {
    if (::lseek(fd_, start_, SEEK_SET) != start_) {
      throw HostError("cannot be read a second time: " + reason(errno));
    }
  }
  std::uint64_t size() const override { return size_; }

 private:
  int fd_;
  bool owned_;
  off_t start_;
  std::uint64_t size_;
};

// An unnamed temporary file for a copy of a stream, in $TMPDIR or /tmp; -1 with errno set.
int temporaryFile() {
  const char* folder = std::getenv("TMPDIR");
  if (folder == nullptr || *folder == '\0') folder = "/tmp";
  int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = std::string(folder) + "/gridlevs-XXXXXX";
  fd = ::mkstemp(name.data());
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

// A stream: what was read is kept in a temporary file, so that a second reading takes it from
// there and then goes on with the stream.
class StreamSource : public ByteSource {
 public:
  StreamSource(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~StreamSource() override {
    if (owned_) ::close(fd_);
    if (copy_ >= 0) ::close(copy_);
  }
  StreamSource(const StreamSource&) = delete;
  StreamSource& operator=(const StreamSource&) = delete;

  std::size_t read(char* into, std::size_t most) override {
    if (at_ < kept_) {
      const ssize_t n =
          ::pread(copy_, into, std::min<std::uint64_t>(most, kept_ - at_), static_cast<off_t>(at_));
      if (n <= 0) {
        throw HostError("the copy kept of it cannot be read: " + reason(n < 0 ? errno : EIO));
      }
      at_ += static_cast<std::uint64_t>(n);
      return static_cast<std::size_t>(n);
    }
    const ssize_t n = readSome(fd_, into, most);
    if (n < 0) throw HostError("cannot be read: " + reason(errno));
    keep(into, static_cast<std::size_t>(n));
    // Every reading of a text goes over it twice: without the copy the second cannot happen, so
    // the first stops here (an endless stream would otherwise be read for ever).
    if (!copyFailure_.empty())
      throw HostError("cannot be kept for a second reading: " + copyFailure_);
    at_ += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
  }
  void restart() override {
    if (!copyFailure_.empty()) {
      throw HostError("cannot be read a second time: the copy kept of it: " + copyFailure_);
    }
    at_ = 0;
  }

 private:
  void keep(const char* bytes, std::size_t n) {
    if (!copyFailure_.empty() || n == 0) return;
    if (copy_ < 0 && (copy_ = temporaryFile()) < 0) {
      copyFailure_ = reason(errno);
      return;
    }
    std::size_t done = 0;
    while (done < n) {
      const ssize_t w = ::pwrite(copy_, bytes + done, n - done, static_cast<off_t>(kept_ + done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        copyFailure_ = reason(w < 0 ? errno : ENOSPC);
        return;
      }
      done += static_cast<std::size_t>(w);
    }
    kept_ += n;
  }

  int fd_;
  bool owned_;
  int copy_ = -1;
  std::uint64_t kept_ = 0;  // bytes in the copy
  std::uint64_t at_ = 0;    // where the reading is
  std::string copyFailure_;
};

}  // namespace

OpenedSource openByteSource(const std::string& path, int writerWaitMs) {
  OpenedSource out;
  const bool standardInput = path == "-";
  struct stat status {};
  if (standardInput ? ::fstat(0, &status) != 0 : ::stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) throw NoSuchFile(reason(errno));
    throw HostError(reason(errno));
  }
  if (S_ISDIR(status.st_mode)) throw HostError("it is a directory");
  if (S_ISBLK(status.st_mode)) throw HostError("it is a block device, which is never read");
  int fd = 0;
  if (!standardInput) {
    // Opened without waiting whatever the name names by then (a FIFO put in its place
    // meanwhile included), and looked at again once open.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) throw HostError(reason(errno));
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode) || S_ISBLK(status.st_mode)) {
      const int error = errno;
      const bool directory = S_ISDIR(status.st_mode);
      const bool block = S_ISBLK(status.st_mode);
      ::close(fd);
      if (directory) throw HostError("it is a directory");
      if (block) throw HostError("it is a block device, which is never read");
      throw HostError(reason(error));
    }
    if (S_ISFIFO(status.st_mode)) {
      // Opening a FIFO for reading waits for a writer; here the wait has an end.
      pollfd wait{fd, POLLIN, 0};
      int ready;
      do {
        ready = ::poll(&wait, 1, writerWaitMs);
      } while (ready < 0 && errno == EINTR);
      if (ready <= 0) {
        ::close(fd);
        throw HostError("nothing writes to the FIFO (waited " +
                        (writerWaitMs % 1000 == 0 ? std::to_string(writerWaitMs / 1000) + " s)"
                                                  : std::to_string(writerWaitMs) + " ms)"));
      }
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  if (S_ISREG(status.st_mode)) {
    const off_t start = standardInput ? ::lseek(0, 0, SEEK_CUR) : 0;
    if (start >= 0) {
      out.regular = !standardInput;
      out.source = std::make_unique<FileSource>(fd, !standardInput, start,
                                                static_cast<std::uint64_t>(status.st_size - start));
      return out;
    }
  }
  out.source = std::make_unique<StreamSource>(fd, !standardInput);
  return out;
}

}  // namespace gridlevs
