// Turns the bytes a terminal sends for typed keys into `Key`s: single bytes, escape sequences
// (xterm, tmux, kitty), and UTF-8 characters mapped to their code page 437 byte.
//
// Sequences understood (m = 1 + Shift 1 + Alt 2 + Ctrl 4, optional):
//   ESC [ A / B / C / D      Up, Down, Right, Left      ESC [ 1 ; m A..D   the same, modified
//   ESC [ H / F, ESC [ 1~ / 4~ / 7~ / 8~                Home, End (xterm, tmux, rxvt)
//   ESC [ 2~ 3~ 5~ 6~        Ins, Del, PgUp, PgDn       ESC [ n ; m ~      the same, modified
//   ESC O P / Q / R / S      F1..F4                     ESC [ 1 ; m P..S   F1..F4 modified
//   ESC [ 11~ .. 15~, 17~ .. 21~, 23~, 24~              F1..F12
//   ESC O A..D / H / F / M   application-mode cursor keys, Home, End, keypad Enter
//   ESC [ 57362 u            Pause: no key;  ESC [ 57362 ; 5 u  Ctrl-Break
//   ESC [ c ; m u            kitty's form of a plain key (c < 128)
//   ESC x                    Alt with x: a key without a function
//   ESC _ ] P ... ESC \ or BEL   a terminal's reply string (APC graphics status, OSC colours
//                            and titles, DCS settings): consumed silently
//   the 8-bit forms CSI (9B), DCS (90), OSC (9D), APC (9F), SOS, PM, ST (9C), raw or as UTF-8
//                            characters: replies as the 7-bit ones
//   ESC [ ? ... c, ESC [ r ; c R (r > 1)   late replies to start-up queries: consumed silently
// Any other complete sequence is consumed whole and gives a beep. A lone ESC stays pending
// until the caller reports that nothing followed in time (`flush`): then it is the Esc key.
//
// Typed UTF-8 is decoded and looked up in the code page 437 table; a character outside it, and
// a malformed sequence, give a beep. A terminal that sends Alt with x as the UTF-8 of x + 0x80
// (xterm's default, tmux) thus types that character (Alt-x arrives as a real typed character,
// since nothing tells the two apart); the terminal session asks xterm for ESC x instead.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "display/key.h"

namespace gridlevs {

enum class InputState : std::uint8_t {
  kFree,             // between keys
  kGotEscape,        // ESC seen
  kGotCsi,           // ESC [ and possibly parameters
  kGotSs3,           // ESC O
  kGotString,        // ESC _: a reply string, up to ESC \ or BEL
  kGotStringEscape,  // ESC inside a reply string
  kGotUtf8,          // the lead byte of a multi-byte character and some of its continuation bytes
};

class KeyDecoder {
 public:
  // Decodes one byte; any keys it completes are appended to `keys` (at most two).
  void feed(std::uint8_t byte, std::deque<Key>& keys);
  // Nothing more came in time: a pending lone ESC becomes the Esc key, an unfinished sequence
  // or character a beep, an unfinished reply string is dropped.
  void flush(std::deque<Key>& keys);
  // Forgets a partial sequence.
  void reset();

  // Whether bytes of an unfinished key are held (the caller then waits briefly for the rest).
  bool pending() const { return state_ != InputState::kFree; }
  // Whether what is held can only be a terminal's reply (ESC [ ? / > / =, a string with some
  // content, an 8-bit introducer): the caller waits longer for its rest, which a terminal
  // behind a slow link may send byte by byte.
  bool holdsReply() const;
  // Whether what is held is the start of any sequence (ESC, ESC [ without parameters yet).
  bool mayBeginReply() const {
    return state_ == InputState::kGotEscape || (state_ == InputState::kGotCsi && params_.empty());
  }

 private:
  // One byte in each state.
  void feedFree(std::uint8_t byte, std::deque<Key>& keys);
  void feedEscape(std::uint8_t byte, std::deque<Key>& keys);
  void feedSequence(std::uint8_t byte, std::deque<Key>& keys);
  void feedString(std::uint8_t byte, std::deque<Key>& keys);
  void feedStringEscape(std::uint8_t byte, std::deque<Key>& keys);
  void feedUtf8(std::uint8_t byte, std::deque<Key>& keys);

  void startEscape();
  // Begins the sequence an 8-bit introducer stands for; false for any other code.
  bool startEightBit(char32_t code);
  void finishCsi(std::uint8_t final, std::deque<Key>& keys) const;
  void finishSs3(std::uint8_t final, std::deque<Key>& keys) const;

  static constexpr std::size_t kMaxSequence = 64;

  InputState state_ = InputState::kFree;
  std::string params_;     // parameter and intermediate bytes of a CSI sequence
  bool overlong_ = false;  // the sequence grew past kMaxSequence: beep when it ends
  std::size_t stringLength_ = 0;
  bool eightBitString_ = false;         // begun by an 8-bit introducer: the 8-bit ST ends it too
  std::array<std::uint8_t, 4> utf8_{};  // the character being decoded
  int utf8Have_ = 0;                    // bytes of it so far
  int utf8Length_ = 0;                  // its length
};

}  // namespace gridlevs
