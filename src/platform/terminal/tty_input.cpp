// Reading the terminal without blocking longer than asked.
#include "platform/terminal/tty_input.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace gridlevs {

bool TtyInput::fill(std::chrono::milliseconds timeout) {
  return waitForKeys(timeout, timeout.count() < 0);
}

bool TtyInput::waitForKeys(std::chrono::milliseconds timeout, bool readInBackground) {
  if (ended_) return false;
  const pid_t group = tcgetpgrp(fd_);
  const bool background = group >= 0 && group != getpgrp();
  if (background && !readInBackground) {
    // Keys typed now are the shell's: a look at the terminal would wake for them, and a read
    // would stop the job, or block once fg has given it the terminal. The wait just passes.
    if (timeout.count() > 0) poll(nullptr, 0, static_cast<int>(timeout.count()));
    return false;
  }
  // A job in the background that waits for keys without limit reads at once: the read stops
  // it (SIGTTIN), and the shell's fg continues it with SIGCONT, after which the screen is drawn
  // again. A wait in poll would never stop, and fg sends no SIGCONT to a job that is running.
  // That read does not block: brought to the foreground just before it, the job finds nothing
  // there and comes back to look at its requests.
  pollfd p{fd_, POLLIN, 0};
  int ready =
      background ? 1 : poll(&p, 1, timeout.count() < 0 ? -1 : static_cast<int>(timeout.count()));
  if (ready <= 0) return false;  // timeout, or EINTR: the caller looks at its signal flags
  char buffer[4096];
  ssize_t n = read(background ? nonBlockingFd() : fd_, buffer, sizeof buffer);
  if (n > 0) {
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  ended_ = true;  // end of file or an error: the terminal is gone
  return false;
}

int TtyInput::nonBlockingFd() {
  // A description of its own: the flag on the shared one would reach the shell too.
  if (nonBlockingFd_ < 0) {
    char name[256];
    if (ttyname_r(fd_, name, sizeof name) == 0) {
      nonBlockingFd_ = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (nonBlockingFd_ < 0) return fd_;
  }
  return nonBlockingFd_;
}

TtyInput::~TtyInput() {
  if (nonBlockingFd_ >= 0) close(nonBlockingFd_);
}

void TtyInput::drain() {
  while (fill(std::chrono::milliseconds(0))) {
  }
}

std::string TtyInput::readRawBytes(std::chrono::milliseconds timeout,
                                   const std::function<bool(std::string_view)>& complete) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + timeout;
  while (!complete(pending_)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || ended_) break;
    fill(left);
  }
  std::string bytes;
  bytes.swap(pending_);
  return bytes;
}

}  // namespace gridlevs
