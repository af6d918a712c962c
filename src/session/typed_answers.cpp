/*
 * Queues prepared answers as key presses and serves them before the keyboard behind. Once the
 * queue is empty or discarded, calls pass to that keyboard.
 */
#include "session/typed_answers.h"

#include <algorithm>

namespace gridlevs {

TypedAnswers::TypedAnswers(const std::vector<std::string>& answers, Keyboard* next) : next_(next) {
  for (const std::string& answer : answers) {
    for (char c : answer) keys_.push_back(characterKey(static_cast<std::uint8_t>(c)));
    keys_.push_back({KeyCode::kEnter, 0});
  }
}

Key TypedAnswers::readKey() {
  if (!keys_.empty()) {
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  if (next_ == nullptr) return {KeyCode::kEndOfInput, 0};
  return next_->readKey();
}

bool TypedAnswers::keyWaiting() {
  // True without a next keyboard as well, because readKey() then returns kEndOfInput at once.
  if (!keys_.empty() || next_ == nullptr) return true;
  return next_->keyWaiting();
}

void TypedAnswers::discardTypeAhead() {
  keys_.clear();
  if (next_ != nullptr) next_->discardTypeAhead();
}

bool typeableAnswer(std::string_view answer) {
  // The cast keeps bytes from 0x80 up from counting as negative, hence as control bytes, where
  // char is signed.
  return std::none_of(answer.begin(), answer.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace gridlevs
