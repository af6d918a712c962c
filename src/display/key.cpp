#include "display/key.h"

namespace gridlevs {

Key keyForByte(std::uint8_t byte) {
  if (byte == 0x7F) return {KeyCode::kBackspace};
  if (byte >= 0x20) return characterKey(byte);
  switch (byte) {
    case 0x02:
      return {KeyCode::kWordLeft};  // Ctrl-B
    case 0x03:
      return {KeyCode::kBreak};  // Ctrl-C
    case 0x05:
      return {KeyCode::kEraseToEnd};  // Ctrl-E
    case 0x06:
      return {KeyCode::kWordRight};  // Ctrl-F
    case 0x08:
      return {KeyCode::kBackspace};  // Ctrl-H
    case 0x09:
      return {KeyCode::kTab};  // Ctrl-I
    case 0x0A:
      return {KeyCode::kIgnored};  // Ctrl-J
    case 0x0B:
      return {KeyCode::kHome};  // Ctrl-K
    case 0x0D:
      return {KeyCode::kEnter};  // Ctrl-M
    case 0x0E:
      return {KeyCode::kEnd};  // Ctrl-N
    case 0x12:
      return {KeyCode::kInsert};  // Ctrl-R
    case 0x14:
      return {KeyCode::kKeyLine};  // Ctrl-T
    case 0x15:
      return {KeyCode::kEraseAll};  // Ctrl-U
    case 0x1B:
      return {KeyCode::kEraseAll};  // Esc
    case 0x1C:
      return {KeyCode::kRight};  // Ctrl-backslash
    case 0x1D:
      return {KeyCode::kLeft};  // Ctrl-]
    case 0x01:                  // Ctrl-A
    case 0x04:                  // Ctrl-D
    case 0x0F:                  // Ctrl-O
    case 0x10:                  // Ctrl-P
    case 0x11:                  // Ctrl-Q
    case 0x13:                  // Ctrl-S
    case 0x16:
    case 0x17:
    case 0x18:
    case 0x19:
    case 0x1A:  // Ctrl-V .. Ctrl-Z
      return characterKey(byte);
    default:  // Ctrl-2, Ctrl-G, Ctrl-L, Ctrl-^ (Up), Ctrl-_ (Down)
      return {KeyCode::kBeep};
  }
}

}  // namespace gridlevs
