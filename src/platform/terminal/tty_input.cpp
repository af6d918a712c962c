// Reading the terminal without blocking longer than asked.
#include "platform/terminal/tty_input.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/terminal/job_control.h"

namespace gridlevs {

bool TtyInput::fill(std::chrono::milliseconds timeout) {
  return waitForKeys(timeout, timeout.count() < 0);
}

bool TtyInput::waitForKeys(std::chrono::milliseconds timeout, bool stopInBackground) {
  if (ended_) return false;
  if (inBackgroundOf(fd_)) {
    // Keys typed now are the shell's. A wait for a key stops the job as a read would, and
    // comes back once in the foreground, to look at its requests (a redraw) first; any other
    // wait just passes.
    if (stopInBackground) {
      waitForForeground(fd_);
    } else if (timeout.count() > 0) {
      poll(nullptr, 0, static_cast<int>(timeout.count()));
    }
    return false;
  }
  pollfd p{fd_, POLLIN, 0};
  const int ready = poll(&p, 1, timeout.count() < 0 ? -1 : static_cast<int>(timeout.count()));
  if (ready <= 0) return false;  // timeout, or EINTR: the caller looks at its signal flags
  char buffer[4096];
  const ssize_t n = read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  // Sent to the background between the look and the read, where the read cannot stop the job.
  if (n < 0 && errno == EIO && inBackgroundOf(fd_)) return false;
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
