/*
 * Runs a main sequence between registered start and end actions and turns an error, a break or
 * exhausted memory into a console message. The handlers in run() record why the run ended, then
 * control falls through to exitSequence(). Error actions come before the report, file closing
 * before the key wait, and the end actions last, so the message stays readable until a key is hit.
 */
#include "session/frame.h"

#include <cfenv>
#include <chrono>
#include <cstdio>
#include <new>
#include <thread>

#include "base/source_location.h"
#include "display/console.h"
#include "display/keyboard.h"

namespace gridlevs {
namespace {

std::string hex4(std::uint16_t value) {
  // Four digits and the terminator: 0x42 becomes "0042", and 16 bits cannot need a fifth digit.
  char text[5];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value));
  return text;
}

// Runs every action even when one fails: the way out must not stop half-way. Errors raised
// while the run is already ending have nowhere to be reported.
void runAll(const std::vector<Frame::Action>& actions) {
  for (const auto& action : actions) {
    try {
      action();
    } catch (const RunTimeError&) {
    }
  }
}

}  // namespace

std::string reportLine(const RunTimeError& error) {
  std::string line(errorText(error.number()));
  line += " in ";
  line += "module ";
  line += kModuleName;
  line += " at address ";
  line += hex4(error.location().segment);
  line += ':';
  line += hex4(error.location().offset);
  return line;
}

Frame::Frame(ConsoleAttached attached, Console& console, Keyboard& keyboard)
    : attached_(attached),
      console_(console),
      keyboard_(keyboard),
      pause_([] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }) {}

int Frame::run(const Action& mainSequence) {
  std::fesetround(FE_TONEAREST);
  try {
    // Inside the try, so a failing start action is reported like any other error and the main
    // sequence is skipped.
    for (const auto& action : startActions_) action();
    mainSequence();
    reason_ = EndReason::kNormal;
  } catch (const RunTimeError& error) {
    reportError(error);
  } catch (const BreakRequest&) {
    reportBreak();
  } catch (const std::bad_alloc&) {
    // Memory for strings or buffers that cannot be had is the system's "Out of memory".
    reportError(RunTimeError(errors::kOutOfMemory, locationOf(SourceLocation::current())));
  }
  return exitSequence();
}

void Frame::reportError(const RunTimeError& error) {
  runAll(errorActions_);
  // Set again because the failed code or the error actions may have left another rounding mode.
  std::fesetround(FE_TONEAREST);
  reason_ = EndReason::kError;
  errorNumber_ = error.number();
  // A console that fails here must not keep run() from reaching exitSequence().
  try {
    console_.lineEnd();
    console_.printText(reportLine(error));
    console_.lineEnd();
  } catch (const RunTimeError&) {
  }
}

void Frame::reportBreak() {
  reason_ = EndReason::kBreak;
  try {
    console_.printText("*Break*");
  } catch (const RunTimeError&) {
  }
}

int Frame::exitSequence() {
  runAll(fileClosingActions_);
  const bool skip = keyWaitSkip_ && keyWaitSkip_();
  if (reason_ != EndReason::kNormal && attached_.output && attached_.input && !skip) waitForKey();
  runAll(endActions_);
  return 0;
}

void Frame::waitForKey() {
  try {
    console_.lineEnd();
    console_.printText("Hit any key to return to system");
    pause_();
    // Drops keys typed before the prompt, which would otherwise end the wait at once.
    keyboard_.discardTypeAhead();
    keyboard_.readKey();
    console_.lineEnd();
  } catch (const RunTimeError&) {
  } catch (const BreakRequest&) {
  }
}

}  // namespace gridlevs
