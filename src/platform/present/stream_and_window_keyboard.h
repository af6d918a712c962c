#pragma once

#include <chrono>
#include <deque>
#include <functional>

#include "display/keyboard.h"
#include "platform/present/presenter_choice.h"

namespace gridlevs {

// The keyboard when standard input is not a terminal: the bytes of standard input as the
// `stream` keyboard reads them, and, while a window shows plot mode, the window's keys as well,
// whichever comes first. The end of standard input is the end of input, window or not.
class StreamAndWindowKeyboard final : public Keyboard {
 public:
  StreamAndWindowKeyboard(Keyboard& stream, ChosenPresenter& presenter)
      : stream_(stream), presenter_(presenter) {}

  // Called at every readKey, window or not, as the terminal keyboard does (the display
  // presents); the stream keyboard's own hook can stay unset.
  void setBeforeWait(std::function<void(InputAhead)> hook) { beforeWait_ = std::move(hook); }

  Key readKey() override;
  bool keyWaiting() override;
  void discardTypeAhead() override;
  // The window's keys, while one is open (standard input's bytes are answers, read at the
  // prompts): two break keys there end a long load or drawing.
  void watchForBreak() override;

 private:
  Keyboard& stream_;
  ChosenPresenter& presenter_;
  std::function<void(InputAhead)> beforeWait_;
  std::deque<Key> keys_;
  bool streamEnded_ = false;
  std::chrono::steady_clock::time_point lastWatch_{};
};

}  // namespace gridlevs
