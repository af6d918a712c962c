// Keys that come from somewhere other than the terminal (a window's keyboard) and join the
// terminal's type-ahead queue.
#pragma once

#include <deque>

#include "display/key.h"

namespace gridlevs {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Appends the keys that arrived since the last call; never blocks.
  virtual void pump(std::deque<Key>& keys) = 0;
  // Whether the user closed the source's window: the run ends without the key wait.
  virtual bool closedByUser() const { return false; }
};

}  // namespace gridlevs
