// Reading the terminal without blocking longer than asked.
#include "platform/terminal/tty_input.h"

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
  // A job in the background that waits for keys reads at once: the read stops it (SIGTTIN),
  // and the shell's fg continues it with SIGCONT, after which the screen is drawn again. A
  // wait in poll would never stop, and fg sends no SIGCONT to a job that is running.
  const bool background = readInBackground && tcgetpgrp(fd_) != getpgrp();
  pollfd p{fd_, POLLIN, 0};
  int ready =
      background ? 1 : poll(&p, 1, timeout.count() < 0 ? -1 : static_cast<int>(timeout.count()));
  if (ready <= 0) return false;  // timeout, or EINTR: the caller looks at its signal flags
  char buffer[4096];
  ssize_t n = read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  ended_ = true;  // end of file or an error: the terminal is gone
  return false;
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
