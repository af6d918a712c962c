#include "platform/web/web_keyboard.h"

#include <algorithm>

#include "base/run_time_error.h"

namespace gridlevs {

Key WebKeyboard::readKey() {
  if (keys_.empty()) {
    if (beforeWait_) beforeWait_();
    while (keys_.empty()) wait_();
    // The page has just had its thread: the next look while busy is an interval away.
    lastWatch_ = std::chrono::steady_clock::now();
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void WebKeyboard::watchForBreak() {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastWatch_ >= watchInterval_) {
    lastWatch_ = now;
    yield_();
  }
  // Between looks the keys are those queued at the last one, or at the last wait.
  const auto breaks = std::count_if(keys_.begin(), keys_.end(),
                                    [](const Key& key) { return key.code == KeyCode::kBreak; });
  if (breaks < 2) return;
  discardTypeAhead();
  throw BreakRequest{};
}

}  // namespace gridlevs
