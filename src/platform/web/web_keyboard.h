// The page's keyboard: the keys the page's events hand over, queued in the order typed. Reading
// a key when none is queued lets the display present what it drew, then waits until the page
// delivers one (the wait gives the browser back its thread, so the page never freezes). While
// the program is busy, watching for a break gives the page its thread for a moment now and
// then (an interval after the last wait or look, so that work shorter than that never gives it
// away), so that keys (and the Break button) still reach the program.
#pragma once

#include <chrono>
#include <deque>
#include <functional>

#include "display/keyboard.h"

namespace gridlevs {

class WebKeyboard : public Keyboard {
 public:
  // `wait` returns once the page has had the chance to deliver keys; `yield` lets it deliver
  // the keys typed so far, at most once every `watchInterval` (from the last wait or yield)
  // while the program is busy.
  WebKeyboard(std::function<void()> wait, std::function<void()> yield,
              std::chrono::milliseconds watchInterval)
      : wait_(std::move(wait)), yield_(std::move(yield)), watchInterval_(watchInterval) {}

  // A key from the page.
  void deliver(Key key) { keys_.push_back(key); }
  void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }

  Key readKey() override;
  bool keyWaiting() override { return !keys_.empty(); }
  void discardTypeAhead() override { keys_.clear(); }
  // Two break keys typed while the program is busy end the run (BreakRequest); one waits for
  // the next prompt, as every key typed meanwhile does.
  void watchForBreak() override;

 private:
  std::function<void()> wait_;
  std::function<void()> yield_;
  std::chrono::milliseconds watchInterval_;
  std::chrono::steady_clock::time_point lastWatch_{};
  std::function<void()> beforeWait_;
  std::deque<Key> keys_;
};

}  // namespace gridlevs
