/*
 * Merges window keys and standard input into one keyboard. Window keys are pumped into a queue
 * that is served before the stream is looked at; with no window and an empty queue, reads go
 * straight to the stream keyboard.
 */
#include "platform/present/stream_and_window_keyboard.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/run_time_error.h"

namespace gridlevs {

Key StreamAndWindowKeyboard::readKey() {
  if (beforeWait_) beforeWait_(keyWaiting() ? InputAhead::kWaiting : InputAhead::kNone);
  if (!presenter_.hasKeys() && keys_.empty()) {
    if (streamEnded_) return {KeyCode::kEndOfInput};
    return stream_.readKey();
  }
  for (;;) {
    presenter_.pump(keys_);
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    // Asking first keeps the loop from waiting inside a stream read while window keys arrive.
    if (!streamEnded_ && stream_.keyWaiting()) {
      // The end of the redirected input ends the answer (error 62) even with the window open:
      // a script's answers are all there is.
      const Key key = stream_.readKey();
      // Remembered so that later calls leave the stream alone; window keys already queued are
      // still served first.
      if (key.code == KeyCode::kEndOfInput) streamEnded_ = true;
      return key;
    }
    if (streamEnded_) return {KeyCode::kEndOfInput};
    if (!presenter_.hasKeys()) return {KeyCode::kEndOfInput};  // the window went away
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void StreamAndWindowKeyboard::watchForBreak() {
  const auto now = std::chrono::steady_clock::now();
  // Pumps at most once in 20 ms, so long loops can call this often.
  if (now - lastWatch_ < std::chrono::milliseconds(20) || !presenter_.hasKeys()) return;
  lastWatch_ = now;
  presenter_.pump(keys_);
  const auto breaks = std::count_if(keys_.begin(), keys_.end(),
                                    [](const Key& key) { return key.code == KeyCode::kBreak; });
  // A single break stays queued for readKey.
  if (breaks < 2) return;
  // Emptied before the throw, or the breaks would be read again as answers.
  discardTypeAhead();
  throw BreakRequest{};
}

bool StreamAndWindowKeyboard::keyWaiting() {
  presenter_.pump(keys_);
  if (!keys_.empty()) return true;
  return !streamEnded_ && stream_.keyWaiting();
}

void StreamAndWindowKeyboard::discardTypeAhead() {
  presenter_.pump(keys_);
  keys_.clear();
  stream_.discardTypeAhead();
}

}  // namespace gridlevs
