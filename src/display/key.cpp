#include "display/key.h"

#include <array>

namespace gridlevs {
namespace {

struct ControlByte {
  std::uint8_t byte;
  Key key;
};

// The control bytes that stand for an editing key; the others below 0x20 type themselves or, in
// kBeeps, are keys without a function.
constexpr ControlByte kEditingBytes[] = {
    {0x02, {KeyCode::kWordLeft}},    // Ctrl-B
    {0x03, {KeyCode::kBreak}},       // Ctrl-C
    {0x05, {KeyCode::kEraseToEnd}},  // Ctrl-E
    {0x06, {KeyCode::kWordRight}},   // Ctrl-F
    {0x08, {KeyCode::kBackspace}},   // Ctrl-H
    {0x09, {KeyCode::kTab}},         // Ctrl-I
    {0x0A, {KeyCode::kIgnored}},     // Ctrl-J
    {0x0B, {KeyCode::kHome}},        // Ctrl-K
    {0x0D, {KeyCode::kEnter}},       // Ctrl-M
    {0x0E, {KeyCode::kEnd}},         // Ctrl-N
    {0x12, {KeyCode::kInsert}},      // Ctrl-R
    {0x14, {KeyCode::kKeyLine}},     // Ctrl-T
    {0x15, {KeyCode::kEraseAll}},    // Ctrl-U
    {0x1B, {KeyCode::kEraseAll}},    // Esc
    {0x1C, {KeyCode::kRight}},       // Ctrl-backslash
    {0x1D, {KeyCode::kLeft}},        // Ctrl-]
};

// Ctrl-2, Ctrl-G, Ctrl-L, Ctrl-^ (Up), Ctrl-_ (Down).
constexpr std::uint8_t kBeeps[] = {0x00, 0x07, 0x0C, 0x1E, 0x1F};

constexpr std::array<Key, 0x20> kControlKeys = [] {
  std::array<Key, 0x20> keys{};
  for (std::size_t byte = 0; byte < keys.size(); ++byte) {
    keys[byte] = characterKey(static_cast<std::uint8_t>(byte));  // Ctrl-A, Ctrl-D, Ctrl-O ...
  }
  for (std::uint8_t byte : kBeeps) keys[byte] = {KeyCode::kBeep};
  for (const ControlByte& control : kEditingBytes) keys[control.byte] = control.key;
  return keys;
}();

}  // namespace

Key keyForByte(std::uint8_t byte) {
  if (byte == 0x7F) return {KeyCode::kBackspace};
  if (byte >= 0x20) return characterKey(byte);
  return kControlKeys[byte];
}

}  // namespace gridlevs
