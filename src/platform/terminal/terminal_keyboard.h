// The keyboard when standard input is a terminal: the bytes it sends, decoded into keys and
// kept in a type-ahead queue, joined by the keys of any other attached source (a window).
#pragma once

#include <chrono>
#include <deque>
#include <functional>

#include "display/keyboard.h"
#include "platform/key_source.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/tty_input.h"

namespace gridlevs {

class TerminalKeyboard : public Keyboard {
 public:
  // How long a lone ESC waits for the rest of a sequence before it is the Esc key.
  static constexpr std::chrono::milliseconds kEscapeTimeout{50};
  // How long the rest of a terminal's reply is waited for (a slow link sends it byte by byte).
  static constexpr std::chrono::milliseconds kReplyTimeout{1000};
  // How often an attached key source is pumped while the keyboard waits.
  static constexpr std::chrono::milliseconds kSourcePollInterval{10};
  // How often a wait looks again while output is held back from the background.
  static constexpr std::chrono::milliseconds kHeldBackPollInterval{100};

  explicit TerminalKeyboard(TtyInput& input) : input_(input) {}

  Key readKey() override;
  bool keyWaiting() override;
  // Throws away the queued keys, the bytes read but not decoded, what the terminal holds
  // already, and the keys an attached source has.
  void discardTypeAhead() override;
  void watchForBreak() override;

  // Called at every readKey before a key is taken (the display presents what it drew), told
  // whether a key is already there.
  void setBeforeWait(std::function<void(InputAhead)> hook) { beforeWait_ = std::move(hook); }
  // Called while waiting when the process was continued after a stop or the window changed
  // size (the display draws the screen again); then the before-wait hook runs again.
  void setRedraw(std::function<void()> hook) { redraw_ = std::move(hook); }
  // A terminal that did not answer the start-up questions in time may still answer them: until
  // `until`, an ESC and an ESC [ wait as long as a reply's bytes do, so a late reply is taken
  // out whole instead of being typed (a lone Esc takes that long to act meanwhile).
  void expectLateReplies(std::chrono::steady_clock::time_point until) { lateRepliesUntil_ = until; }
  // Another source of keys, pumped while the keyboard waits; null detaches it.
  void attachSource(KeySource* source) { source_ = source; }

 private:
  // Decodes the pending bytes; a lone ESC is decided once kEscapeTimeout has passed.
  void decodePending();
  void pumpSource();
  bool checkRequests();
  // How long the bytes held by the decoder wait for their rest.
  std::chrono::milliseconds holdTime() const;

  TtyInput& input_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::chrono::steady_clock::time_point escapeSince_{};
  std::function<void(InputAhead)> beforeWait_;
  std::function<void()> redraw_;
  KeySource* source_ = nullptr;
  std::chrono::steady_clock::time_point lastWatch_{};
  std::chrono::steady_clock::time_point lateRepliesUntil_{};
};

}  // namespace gridlevs
