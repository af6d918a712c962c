// The page's keyboard: the keys the page's events hand over, queued in the order typed. Reading
// a key when none is queued lets the display present what it drew, then waits until the page
// delivers one (the wait gives the browser back its thread, so the page never freezes).
#pragma once

#include <deque>
#include <functional>

#include "display/keyboard.h"

namespace gridlevs {

class WebKeyboard : public Keyboard {
 public:
  // `wait` returns once the page has had the chance to deliver keys.
  explicit WebKeyboard(std::function<void()> wait) : wait_(std::move(wait)) {}

  // A key from the page.
  void deliver(Key key) { keys_.push_back(key); }
  void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }

  Key readKey() override;
  bool keyWaiting() override { return !keys_.empty(); }
  void discardTypeAhead() override { keys_.clear(); }

 private:
  std::function<void()> wait_;
  std::function<void()> beforeWait_;
  std::deque<Key> keys_;
};

}  // namespace gridlevs
