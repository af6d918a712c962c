// The keyboard when standard input is not a terminal: its bytes, read one at a time, with the
// meaning of typed keys, except that CR, LF and CR LF each end one answer.
//
// A valid UTF-8 sequence whose character is in code page 437 is that character; every other
// byte of 0x80 and above is taken as the code page 437 byte itself (a file written in that code
// page reads as it was meant). Bytes are read one at a time so that nothing after the answers is
// taken from a stream that others share.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "display/keyboard.h"

namespace gridlevs {

class StdinKeyboard : public Keyboard {
 public:
  explicit StdinKeyboard(int fd) : fd_(fd) {}

  // The next key; KeyCode::kEndOfInput once the input is exhausted, every time asked.
  Key readKey() override;
  // Whether a byte can be read without waiting (at the end of input: true).
  bool keyWaiting() override;
  // Does nothing: every byte of a redirected input is an answer meant to be read; none was
  // typed ahead by accident.
  void discardTypeAhead() override {}

  // Called at every readKey before a byte is taken (the display presents what it drew), told
  // whether a byte is already there.
  void setBeforeWait(std::function<void(InputAhead)> hook) { beforeWait_ = std::move(hook); }

 private:
  std::optional<std::uint8_t> nextByte();
  // Whether a byte can be read at once.
  bool byteReady();

  int fd_;
  std::deque<std::uint8_t> again_;  // bytes read ahead that are taken again first
  bool ended_ = false;
  bool skipLineFeed_ = false;  // the last answer ended with CR: a LF right after it belongs to it
  std::function<void(InputAhead)> beforeWait_;
};

}  // namespace gridlevs
