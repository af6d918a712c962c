// Where the line editor's keys come from: a terminal, redirected standard input, a window.
#pragma once

#include "display/key.h"

namespace gridlevs {

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // The next key, waiting for one if none is typed yet. Before it waits, the keyboard lets the
  // display present everything drawn so far.
  virtual Key readKey() = 0;
  // Whether a key is already typed and waiting (never blocks).
  virtual bool keyWaiting() = 0;
  // Throws away every key typed so far.
  virtual void discardTypeAhead() = 0;
};

}  // namespace gridlevs
