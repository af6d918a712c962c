// The bytes read from the terminal on standard input, in the order they came, shared by the
// keyboard and by the start-up queries whose replies arrive among typed keys.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace gridlevs {

class TtyInput {
 public:
  explicit TtyInput(int fd) : fd_(fd) {}
  TtyInput(const TtyInput&) = delete;
  TtyInput& operator=(const TtyInput&) = delete;

  int fd() const { return fd_; }

  // Waits up to `timeout` (negative: without limit) for bytes and appends what is there to
  // `pending()`. Returns false when nothing came: the time ran out, a signal interrupted the
  // wait, or the terminal is gone (then `ended()` is true).
  bool fill(std::chrono::milliseconds timeout);
  // The same for the keyboard's wait for keys. In the background the terminal is not looked
  // at (its keys are the shell's): with `stopInBackground` the job stops there until it is in
  // the foreground again (job_control.h), else the wait just passes; either way it returns
  // false, and the caller looks at its requests.
  bool waitForKeys(std::chrono::milliseconds timeout, bool stopInBackground);
  // Reads whatever the terminal holds already, without waiting.
  void drain();

  // Bytes read and not yet taken.
  std::string& pending() { return pending_; }
  bool ended() const { return ended_; }

  // For a reply among typed keys: returns every pending byte and whatever arrives until
  // `complete(bytesSoFar)` is true or `timeout` has passed in all. The caller takes its reply
  // out and gives the rest back with `pushTypeAhead`.
  std::string readRawBytes(std::chrono::milliseconds timeout,
                           const std::function<bool(std::string_view)>& complete);
  // Bytes that were read from the terminal before everything still pending: they are taken
  // as typed keys first.
  void pushTypeAhead(std::string_view bytes) { pending_.insert(0, bytes); }

 private:
  int fd_;
  std::string pending_;
  bool ended_ = false;
};

}  // namespace gridlevs
