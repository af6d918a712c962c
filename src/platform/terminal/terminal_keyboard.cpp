// The terminal keyboard's wait loop.
#include "platform/terminal/terminal_keyboard.h"

#include <algorithm>

#include "base/run_time_error.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_output.h"

namespace gridlevs {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

void TerminalKeyboard::decodePending() {
  std::string& bytes = input_.pending();
  if (!bytes.empty()) {
    for (char c : bytes) decoder_.feed(static_cast<std::uint8_t>(c), keys_);
    bytes.clear();
    // Each arrival restarts the hold, so a sequence that comes in pieces is given up only after a
    // silence of holdTime(), not after that long in total.
    if (decoder_.pending()) escapeSince_ = Clock::now();
  }
  if (decoder_.pending() && Clock::now() - escapeSince_ >= holdTime()) decoder_.flush(keys_);
  // No further byte can complete a sequence now, so it is flushed without the hold. The end key is
  // queued again whenever the queue runs dry, so readKey returns instead of waiting.
  if (input_.ended() && keys_.empty()) {
    decoder_.flush(keys_);
    if (keys_.empty()) keys_.push_back({KeyCode::kEndOfInput});  // the terminal is gone
  }
}

milliseconds TerminalKeyboard::holdTime() const {
  if (decoder_.holdsReply()) return kReplyTimeout;
  if (Clock::now() < lateRepliesUntil_ && decoder_.mayBeginReply()) return kReplyTimeout;
  return kEscapeTimeout;
}

void TerminalKeyboard::pumpSource() {
  if (source_ != nullptr) source_->pump(keys_);
}

bool TerminalKeyboard::checkRequests() {
  // Brought to the foreground while running (a shell's fg sends no continue then): the
  // terminal is taken back and the screen drawn again.
  TerminalSession::takeBackInForeground();
  bool redraw = TerminalSession::takeRedrawRequest();
  if (takeHeldBackOutput(input_.fd())) redraw = true;
  bool resize = TerminalSession::takeResizeRequest();
  if (!(redraw || resize)) return false;
  if (redraw_) redraw_();
  return true;
}

Key TerminalKeyboard::readKey() {
  if (beforeWait_) beforeWait_(keyWaiting() ? InputAhead::kWaiting : InputAhead::kNone);
  for (;;) {
    decodePending();
    pumpSource();
    if (!keys_.empty()) {
      Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (checkRequests() && beforeWait_) {
      beforeWait_(decoder_.pending() ? InputAhead::kWaiting : InputAhead::kNone);
    }
    milliseconds timeout{-1};
    if (decoder_.pending()) {
      auto left = holdTime() - (Clock::now() - escapeSince_);
      timeout = std::max(milliseconds(0),
                         std::chrono::duration_cast<milliseconds>(left) + milliseconds(1));
    }
    if (source_ != nullptr && (timeout.count() < 0 || timeout > kSourcePollInterval)) {
      timeout = kSourcePollInterval;
    }
    // A wait for a key made in the background stops the job there (its keys are the shell's).
    // While output is held back, the job may come to the foreground between the look above
    // and the wait, with nothing to wake the wait: it looks again now and then.
    if (timeout.count() < 0 && outputHeldBack()) timeout = kHeldBackPollInterval;
    input_.waitForKeys(timeout, true);
  }
}

bool TerminalKeyboard::keyWaiting() {
  if (keys_.empty()) {
    input_.fill(milliseconds(0));
    decodePending();
    pumpSource();
  }
  return !keys_.empty() || decoder_.pending();
}

void TerminalKeyboard::watchForBreak() {
  const auto now = Clock::now();
  if (now - lastWatch_ < milliseconds(20)) return;
  lastWatch_ = now;
  input_.fill(milliseconds(0));
  decodePending();
  pumpSource();
  const auto breaks = std::count_if(keys_.begin(), keys_.end(),
                                    [](const Key& key) { return key.code == KeyCode::kBreak; });
  // Breaks are counted over the whole queue, adjacent or not. A single one stays queued for
  // readKey; at two, everything is discarded before the throw.
  if (breaks < 2) return;
  discardTypeAhead();
  throw BreakRequest{};
}

void TerminalKeyboard::discardTypeAhead() {
  input_.drain();
  input_.pending().clear();
  decoder_.reset();
  // Pumped before the clear, so that the source's waiting keys land in the queue and go with it.
  pumpSource();
  keys_.clear();
}

}  // namespace gridlevs
