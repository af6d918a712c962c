// Console detection with isatty and TERM.
#include "platform/host/console_streams.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace gridlevs {

bool terminalCanAddress(const char* term) {
  if (term == nullptr) return false;
  const std::string_view name(term);
  return !name.empty() && name != "dumb";
}

ConsoleStreams detectConsoleStreams() {
  // A terminal that cannot take cursor addressing or colours gets the plain stream.
  const bool addressable = terminalCanAddress(std::getenv("TERM"));
  return {isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1 && addressable};
}

}  // namespace gridlevs
