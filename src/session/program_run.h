// One run of the program, wired once for every host: the console on the screen and keyboard,
// the plot surface, the file table on the host's files, and the frame with its actions around
// the start-up dialogue and the plot cycle. The terminal program, each file of a batch, the
// page and the tests all run through here, so they cannot draw differently.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "session/frame.h"

namespace gridlevs {

class HostFiles;
class Keyboard;
class ScreenDisplay;
class Transcript;

struct RunParts {
  ScreenDisplay& screen;
  Keyboard& keyboard;
  Transcript* transcript = nullptr;  // null: standard output is the screen
  HostFiles& files;
  ConsoleAttached attached;
  // Receives the watch the host files call while an open or a read waits (the break keys);
  // left out where the host's files never wait.
  std::function<void(std::function<void()> watch)> watchFiles = {};
  // The pause before the key wait; the frame's own when left out.
  std::function<void()> pause = {};
  // See Frame::setKeyWaitSkip.
  std::function<bool()> keyWaitSkip = {};
  // The run's last end action, which gives the display back; by default the start-up display
  // is restored when the run used it.
  std::function<void()> endRun = {};
};

struct RunOutcome {
  int status = 0;
  EndReason reason = EndReason::kNormal;
  // The answer whose file failed to load, when the run ended in an error while loading it.
  std::optional<std::string> failedLoad;
};

RunOutcome runProgram(RunParts parts);

}  // namespace gridlevs
