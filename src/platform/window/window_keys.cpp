/*
 * Turns SDL events into editor keys along two routes that share no state. A key press goes through
 * keyForKeyPress, which answers for editing keys, function keys and Ctrl or Alt combinations, and
 * gives nothing for a plain character. That character arrives as text input and goes through
 * appendTextKeys, which in turn stays silent while Ctrl or Alt is held. Keeping both conditions in
 * step prevents one press from giving two keys.
 */
#include "platform/window/window_keys.h"

#include <span>
#include <string_view>

#include "base/text.h"
#include "base/utf8.h"
#include "platform/shared/cp437.h"

namespace gridlevs {

namespace {

bool heldCtrl(Uint16 modifiers) {
  return (modifiers & KMOD_CTRL) != 0;
}
// AltGr (the mode key) picks characters; it is no Alt.
bool heldAlt(Uint16 modifiers) {
  return (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_MODE) == 0;
}

Key withCtrl(Uint16 modifiers, KeyCode plain, KeyCode ctrl) {
  return {heldCtrl(modifiers) ? ctrl : plain};
}

// The keypad's editing keys, as they act with Num Lock off.
SDL_Keycode keypadEditingKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_7:
      return SDLK_HOME;
    case SDLK_KP_8:
      return SDLK_UP;
    case SDLK_KP_9:
      return SDLK_PAGEUP;
    case SDLK_KP_4:
      return SDLK_LEFT;
    case SDLK_KP_6:
      return SDLK_RIGHT;
    case SDLK_KP_1:
      return SDLK_END;
    case SDLK_KP_2:
      return SDLK_DOWN;
    case SDLK_KP_3:
      return SDLK_PAGEDOWN;
    case SDLK_KP_0:
      return SDLK_INSERT;
    case SDLK_KP_PERIOD:
      return SDLK_DELETE;
    default:
      return key;
  }
}

// The control byte of Ctrl with a character key, if it has one.
std::optional<std::uint8_t> controlByte(SDL_Keycode key) {
  // SDL's letter keycodes are the lower-case ASCII codes, so Ctrl+C gives 3 and Ctrl+Z gives 26.
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint8_t>(key - SDLK_a + 1);
  switch (key) {
    case SDLK_LEFTBRACKET:
      return 0x1B;
    case SDLK_BACKSLASH:
      return 0x1C;
    case SDLK_RIGHTBRACKET:
      return 0x1D;
    // Zero is a real control byte here, which is why "none" is nullopt and callers test the
    // optional, not the value.
    case SDLK_2:
      return 0x00;
    case SDLK_6:
      return 0x1E;
    case SDLK_MINUS:
      return 0x1F;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Key> keyForKeyPress(SDL_Keycode key, Uint16 modifiers) {
  // Must come before the switch, so that keypad 7 with Num Lock off takes the Home case, Ctrl
  // included. With Num Lock on the keypad digits match no case, and their characters come as text
  // input.
  if ((modifiers & KMOD_NUM) == 0) key = keypadEditingKey(key);
  const bool ctrl = heldCtrl(modifiers);
  const bool alt = heldAlt(modifiers);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return ctrl ? Key{KeyCode::kIgnored} : Key{KeyCode::kEnter};  // Ctrl+Enter is Ctrl-J
    case SDLK_BACKSPACE:
      return Key{KeyCode::kBackspace};
    case SDLK_TAB:
      return (modifiers & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) != 0 ? Key{KeyCode::kBeep}
                                                                    : Key{KeyCode::kTab};
    case SDLK_ESCAPE:
      return Key{KeyCode::kEraseAll};
    case SDLK_DELETE:
      return Key{KeyCode::kDelete};
    case SDLK_INSERT:
      return Key{KeyCode::kInsert};
    case SDLK_LEFT:
      return withCtrl(modifiers, KeyCode::kLeft, KeyCode::kWordLeft);
    case SDLK_RIGHT:
      return withCtrl(modifiers, KeyCode::kRight, KeyCode::kWordRight);
    case SDLK_HOME:
      return withCtrl(modifiers, KeyCode::kHome, KeyCode::kBeep);  // Ctrl-Home has no function
    case SDLK_END:
      return withCtrl(modifiers, KeyCode::kEnd, KeyCode::kEraseToEnd);
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
      return Key{KeyCode::kBeep};
    case SDLK_PAUSE:
    case SDLK_CANCEL:
      if (ctrl) return Key{KeyCode::kBreak};
      return std::nullopt;
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    if ((modifiers & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) != 0) return Key{KeyCode::kBeep};
    // The codes of F1 to F12 are consecutive: F3 is 2 past F1 and gives 3.
    return functionKey(static_cast<int>(key - SDLK_F1) + 1);
  }
  // Ctrl+Alt with a character skips this branch and beeps below. Ctrl with a key that has no
  // control byte gives nothing at all.
  if (ctrl && !alt) {
    const std::optional<std::uint8_t> byte = controlByte(key);
    if (byte) return keyForByte(*byte);
    return std::nullopt;
  }
  if (alt && key >= 0x20 && key < 0x7F) return Key{KeyCode::kBeep};  // Alt with a character
  return std::nullopt;
}

void appendTextKeys(const char* utf8, Uint16 modifiers, std::deque<Key>& keys) {
  if (heldCtrl(modifiers) || heldAlt(modifiers)) return;
  const std::string_view text(utf8);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::span<const std::uint8_t> rest = bytesOf(text.substr(i));
    const auto length = static_cast<std::size_t>(utf8Length(rest[0]));
    if (length == 0) {
      ++i;  // a stray continuation byte
      keys.push_back({KeyCode::kBeep});
      continue;
    }
    // Takes only the continuation bytes that are really there, so a cut-off sequence costs one
    // beep and the next character survives: E2 82 41 beeps, then gives A. Starting at 1 keeps the
    // loop moving.
    std::size_t have = 1;
    while (have < length && have < rest.size() && isUtf8Continuation(rest[have])) ++have;
    i += have;
    const std::optional<char32_t> c =
        have == length ? decodeUtf8(rest.first(length)) : std::nullopt;
    const std::optional<std::uint8_t> code = c ? cp437FromUnicode(*c) : std::nullopt;
    keys.push_back(code ? characterKey(*code) : Key{KeyCode::kBeep});
  }
}

}  // namespace gridlevs
