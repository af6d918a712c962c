/*
 * Keeps terminal questions to the foreground job by stopping and rechecking, and blocks SIGTSTP
 * while an answer is due.
 */
#include "platform/terminal/job_control.h"

#include <poll.h>
#include <unistd.h>

namespace gridlevs {

bool inBackgroundOf(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group >= 0 && group != getpgrp();
}

void waitForForeground(int fd) {
  while (inBackgroundOf(fd)) {
    kill(0, SIGTTIN);
    if (inBackgroundOf(fd)) poll(nullptr, 0, 100);
  }
}

StopHeldBack::StopHeldBack() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_BLOCK, &stop, &previous_);
}

StopHeldBack::~StopHeldBack() {
  // Restoring the saved mask lets a stop that arrived meanwhile take effect, unless SIGTSTP was
  // already blocked before.
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace gridlevs
