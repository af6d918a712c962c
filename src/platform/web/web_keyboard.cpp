#include "platform/web/web_keyboard.h"

namespace gridlevs {

Key WebKeyboard::readKey() {
  if (keys_.empty()) {
    if (beforeWait_) beforeWait_();
    while (keys_.empty()) wait_();
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace gridlevs
