// Console detection with isatty.
#include "platform/host/console_streams.h"

#include <unistd.h>

namespace gridlevs {

ConsoleStreams detectConsoleStreams() {
  return {isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
}

}  // namespace gridlevs
