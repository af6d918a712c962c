// Whether standard input and standard output are the console (a terminal), decided once at
// start: the two consoleAttached flags.
#pragma once

namespace gridlevs {

struct ConsoleStreams {
  bool inputIsConsole = false;   // standard input is a terminal
  bool outputIsConsole = false;  // standard output is a terminal
};

ConsoleStreams detectConsoleStreams();

}  // namespace gridlevs
