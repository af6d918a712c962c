// The keys the line editor understands, and the meaning of a single typed byte.
#pragma once

#include <cstdint>

namespace gridlevs {

enum class KeyCode : std::uint8_t {
  kCharacter,   // a character to type: `value` holds its code page 437 byte
  kEnter,       // Enter, Ctrl-M
  kBackspace,   // Backspace, Ctrl-H
  kDelete,      // Del
  kLeft,        // Left, Ctrl-]
  kRight,       // Right, Ctrl-backslash
  kHome,        // Home, Ctrl-K
  kEnd,         // End, Ctrl-N
  kWordLeft,    // Ctrl-Left, Ctrl-B
  kWordRight,   // Ctrl-Right, Ctrl-F
  kEraseToEnd,  // Ctrl-End, Ctrl-E
  kEraseAll,    // Esc, Ctrl-U
  kInsert,      // Ins, Ctrl-R
  kTab,         // Tab, Ctrl-I
  kKeyLine,     // Ctrl-T
  kBreak,       // Ctrl-C, Ctrl-Break
  kIgnored,     // Ctrl-J
  kFunction,    // F1..F12: `value` holds the key's number
  kBeep,        // a key without a function: Up, Down, PgUp, Alt+letter, Ctrl-Home, ...
  kEndOfInput,  // redirected standard input is exhausted
};

struct Key {
  KeyCode code = KeyCode::kBeep;
  std::uint8_t value = 0;

  friend bool operator==(const Key&, const Key&) = default;
};

constexpr Key characterKey(std::uint8_t code) {
  return {KeyCode::kCharacter, code};
}
constexpr Key functionKey(int number) {
  return {KeyCode::kFunction, static_cast<std::uint8_t>(number)};
}

// The key a single byte stands for: 0x20..0xFF type themselves, the control bytes are the
// control-key equivalents of the editing keys (Ctrl-K is Home, Ctrl-C is break, ...). 0x7F is
// the Backspace key, as terminals send it.
Key keyForByte(std::uint8_t byte);

}  // namespace gridlevs
