#include "platform/host/process_start.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace gridlevs {

void prepareProcess() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    // open() takes the lowest free number, which is `fd` itself: the ones below are open.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace gridlevs
