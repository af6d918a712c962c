#include "platform/web/web_keys.h"

#include "base/text.h"
#include "base/utf8.h"
#include "platform/shared/cp437.h"

namespace gridlevs {

namespace {

// The control byte of Ctrl with the key at `code`, if it has one: the place on the keyboard,
// not the character, so that Ctrl-] and Ctrl-backslash work on every layout that has the keys.
std::optional<std::uint8_t> controlByte(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<std::uint8_t>(code[3] - 'A' + 1);
  }
  if (code == "BracketLeft") return 0x1B;
  if (code == "Backslash" || code == "IntlBackslash") return 0x1C;
  if (code == "BracketRight") return 0x1D;
  if (code == "Digit2") return 0x00;
  if (code == "Digit6") return 0x1E;
  if (code == "Minus") return 0x1F;
  return std::nullopt;
}

std::optional<int> functionKeyNumber(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
  int number = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 12) return std::nullopt;
  return number;
}

}  // namespace

std::optional<Key> keyForBrowserKey(std::string_view key, std::string_view code,
                                    unsigned modifiers) {
  const bool altGraph = (modifiers & kBrowserAltGraph) != 0;
  const bool ctrl = (modifiers & kBrowserCtrl) != 0 && !altGraph;
  const bool alt = (modifiers & kBrowserAlt) != 0 && !altGraph;
  const bool shift = (modifiers & kBrowserShift) != 0;
  const auto withCtrl = [ctrl](KeyCode plain, KeyCode control) {
    return Key{ctrl ? control : plain};
  };

  if (key == "Enter") return ctrl ? Key{KeyCode::kIgnored} : Key{KeyCode::kEnter};  // Ctrl-J
  if (key == "Backspace") return Key{KeyCode::kBackspace};
  if (key == "Tab") return (shift || ctrl || alt) ? Key{KeyCode::kBeep} : Key{KeyCode::kTab};
  if (key == "Escape") return Key{KeyCode::kEraseAll};
  if (key == "Delete") return Key{KeyCode::kDelete};
  if (key == "Insert") return Key{KeyCode::kInsert};
  if (key == "ArrowLeft") return withCtrl(KeyCode::kLeft, KeyCode::kWordLeft);
  if (key == "ArrowRight") return withCtrl(KeyCode::kRight, KeyCode::kWordRight);
  if (key == "Home") return withCtrl(KeyCode::kHome, KeyCode::kBeep);  // Ctrl-Home: nothing
  if (key == "End") return withCtrl(KeyCode::kEnd, KeyCode::kEraseToEnd);
  if (key == "ArrowUp" || key == "ArrowDown" || key == "PageUp" || key == "PageDown") {
    return Key{KeyCode::kBeep};
  }
  // Ctrl+Pause arrives as Pause, or as Cancel where the system names it so.
  if (key == "Pause" || key == "Cancel") {
    return ctrl || key == "Cancel" ? std::optional<Key>{Key{KeyCode::kBreak}} : std::nullopt;
  }
  if (const std::optional<int> number = functionKeyNumber(key)) {
    if (shift || ctrl || alt) return Key{KeyCode::kBeep};
    return functionKey(*number);
  }
  if (ctrl && !alt) {
    if (const std::optional<std::uint8_t> byte = controlByte(code)) return keyForByte(*byte);
    return std::nullopt;
  }
  const std::optional<char32_t> character = decodeUtf8(bytesOf(key));
  if (!character) return std::nullopt;  // a named key without a function here: Shift, Dead, ...
  if (alt) return Key{KeyCode::kBeep};  // Alt with a letter or digit
  if (*character < 0x20 || *character == 0x7F) return std::nullopt;
  const std::optional<std::uint8_t> byte = cp437FromUnicode(*character);
  return byte ? characterKey(*byte) : Key{KeyCode::kBeep};
}

}  // namespace gridlevs
