// A keyboard on which answers are already typed: their characters and Enter come first, then
// the keys of the keyboard behind it (or the end of input when there is none). This is how a
// file name given on the command line is the first answer, shown as if the user had typed it.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "display/keyboard.h"

namespace gridlevs {

class TypedAnswers : public Keyboard {
 public:
  // `answers` are code page 437 bytes, typed as characters, each followed by Enter. `next` may
  // be null.
  TypedAnswers(const std::vector<std::string>& answers, Keyboard* next);

  Key readKey() override;
  bool keyWaiting() override;
  // Typed answers are thrown away with the rest, as typed keys are.
  void discardTypeAhead() override;
  void watchForBreak() override {
    if (next_ != nullptr) next_->watchForBreak();
  }

 private:
  std::deque<Key> keys_;
  Keyboard* next_;
};

// Whether `answer` can be typed as one answer: no control bytes (they would be editing keys or
// end the answer).
bool typeableAnswer(std::string_view answer);

}  // namespace gridlevs
