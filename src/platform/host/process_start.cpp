#include "platform/host/process_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace gridlevs {

void prepareProcess() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // open() takes the lowest free number, which is `fd` itself: the ones below are open.
    // Read-only: a write to a stream the program was started without still fails (EBADF).
    const int opened = open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace gridlevs
