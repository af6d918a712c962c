// Whether standard input and standard output are the console (a terminal), decided once at
// start: the two consoleAttached flags. Standard output counts as the console only where TERM
// names a terminal that takes escape sequences: with TERM dumb or unset it is a plain stream
// (no cursor addressing, colours or graphics; plot mode goes to a window or --snapshot).
#pragma once

namespace gridlevs {

struct ConsoleStreams {
  bool inputIsConsole = false;   // standard input is a terminal
  bool outputIsConsole = false;  // standard output is a terminal
};

ConsoleStreams detectConsoleStreams();

// Whether a terminal with this TERM value takes escape sequences: not when it is unset (null),
// empty or "dumb".
bool terminalCanAddress(const char* term);

}  // namespace gridlevs
