// Where the line editor's keys come from: a terminal, redirected standard input, a window.
#pragma once

#include "display/key.h"

namespace gridlevs {

// What a keyboard tells the display before it reads a key: whether input is already there (a
// script's answers, typed-ahead keys) or it is about to wait for some.
enum class InputAhead { kNone, kWaiting };

class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // The next key, waiting for one if none is typed yet. Before it reads, the keyboard lets the
  // display present everything drawn so far, saying whether input is already waiting.
  virtual Key readKey() = 0;
  // Whether a key is already typed and waiting (never blocks).
  virtual bool keyWaiting() = 0;
  // Throws away every key typed so far.
  virtual void discardTypeAhead() = 0;
  // Looks at what was typed while the program is busy (loading a file, drawing), never
  // waiting: the keys join the type-ahead, so one break key is read by the next prompt as
  // usual; a second one while the first is still there throws BreakRequest, with the
  // type-ahead discarded, so that a long wait can be ended from the keyboard. Cheap enough to
  // be called often: it looks at most every few milliseconds.
  virtual void watchForBreak() {}
};

}  // namespace gridlevs
