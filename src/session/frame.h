// The frame of the run: the start actions, the one place where every failure ends up, and the one
// way out (the report, the key wait, the display restored, exit status 0).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/run_time_error.h"

namespace gridlevs {

class Console;
class Keyboard;

enum class EndReason : std::uint8_t { kNormal, kError, kBreak };

// Whether each standard stream is the console (a terminal), fixed at start.
struct ConsoleAttached {
  bool output = true;
  bool input = true;
};

inline constexpr char kModuleName[] = "GRIDLEVS";  // exactly 8 characters, written unchanged

// The report line of an error, without its line ends: "File not found in module GRIDLEVS at
// address 1A2B:0042".
std::string reportLine(const RunTimeError& error);

class Frame {
 public:
  using Action = std::function<void()>;

  Frame(ConsoleAttached attached, Console& console, Keyboard& keyboard);

  // The pause before the key wait; a fixed short sleep unless a test replaces it.
  void setPause(Action pause) { pause_ = std::move(pause); }

  // Asked before the key wait of an error or break: true when the user has already said the
  // run is over (closed the window that showed it), and the wait is left out.
  void setKeyWaitSkip(std::function<bool()> skip) { keyWaitSkip_ = std::move(skip); }

  void addStartAction(Action action) { startActions_.push_back(std::move(action)); }
  void addErrorAction(Action action) { errorActions_.push_back(std::move(action)); }
  void addFileClosingAction(Action action) { fileClosingActions_.push_back(std::move(action)); }
  void addEndAction(Action action) { endActions_.push_back(std::move(action)); }

  // Runs the start actions and then the main sequence, whose return is the normal end; a
  // RunTimeError or a break ends it early. Every way ends in the exit sequence. Returns the
  // process's exit status (always 0).
  int run(const Action& mainSequence);

  EndReason reason() const { return reason_; }
  int errorNumber() const { return errorNumber_; }

 private:
  void reportError(const RunTimeError& error);
  void reportBreak();
  int exitSequence();
  void waitForKey();

  ConsoleAttached attached_;
  Console& console_;
  Keyboard& keyboard_;
  Action pause_;
  std::function<bool()> keyWaitSkip_;
  std::vector<Action> startActions_;
  std::vector<Action> errorActions_;
  std::vector<Action> fileClosingActions_;
  std::vector<Action> endActions_;
  EndReason reason_ = EndReason::kNormal;
  int errorNumber_ = 0;
};

}  // namespace gridlevs
