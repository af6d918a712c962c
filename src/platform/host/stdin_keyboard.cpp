// Reading answers from a redirected standard input.
#include "platform/host/stdin_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <span>

#include "base/utf8.h"
#include "platform/shared/cp437.h"

namespace gridlevs {

std::optional<std::uint8_t> StdinKeyboard::nextByte() {
  if (!again_.empty()) {
    std::uint8_t byte = again_.front();
    again_.pop_front();
    return byte;
  }
  if (ended_) return std::nullopt;
  for (;;) {
    unsigned char byte = 0;
    ssize_t n = read(fd_, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    ended_ = true;  // end of input; a read error ends it the same way
    return std::nullopt;
  }
}

bool StdinKeyboard::byteReady() {
  if (!again_.empty() || ended_) return true;
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;  // readable, or hung up (the read then sees the end)
}

Key StdinKeyboard::readKey() {
  if (beforeWait_) beforeWait_(keyWaiting() ? InputAhead::kWaiting : InputAhead::kNone);
  for (;;) {
    std::optional<std::uint8_t> byte = nextByte();
    if (!byte) return {KeyCode::kEndOfInput};
    bool afterCarriageReturn = skipLineFeed_;
    skipLineFeed_ = false;
    if (*byte == '\n' && afterCarriageReturn) continue;
    if (*byte == '\r' || *byte == '\n') {
      skipLineFeed_ = *byte == '\r';
      return {KeyCode::kEnter};
    }
    const int length = utf8Length(*byte);
    if (length < 2) return keyForByte(*byte);

    // Possibly a UTF-8 character: take it whole if it is a valid one with a code page 437 glyph.
    std::uint8_t bytes[4] = {*byte};
    int have = 1;
    std::optional<std::uint8_t> stray;
    while (have < length) {
      std::optional<std::uint8_t> next = nextByte();
      if (!next) break;
      if (!isUtf8Continuation(*next)) {
        stray = next;
        break;
      }
      bytes[have++] = *next;
    }
    if (std::optional<char32_t> cp = decodeUtf8(std::span(bytes, static_cast<std::size_t>(have)))) {
      if (std::optional<std::uint8_t> code = cp437FromUnicode(*cp)) return characterKey(*code);
    }
    // Not a character of ours: the first byte is itself, the rest are read again after it.
    if (stray) again_.push_front(*stray);
    again_.insert(again_.begin(), bytes + 1, bytes + have);
    return characterKey(bytes[0]);
  }
}

bool StdinKeyboard::keyWaiting() {
  if (!byteReady()) return false;
  if (!skipLineFeed_ || !again_.empty() || ended_) return true;
  // The byte ready may be the LF of a CR LF, which is no key: look at it.
  std::optional<std::uint8_t> byte = nextByte();
  if (!byte) return true;
  skipLineFeed_ = false;
  if (*byte != '\n') again_.push_front(*byte);
  return *byte != '\n' || byteReady();
}

}  // namespace gridlevs
