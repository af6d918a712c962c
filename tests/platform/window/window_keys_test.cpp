// The window's keys (only in a build with the window).
#if GRIDLEVS_HAVE_WINDOW
#include "platform/window/window_keys.h"

#include <gtest/gtest.h>

namespace gridlevs {
namespace {

// Ctrl-A and Ctrl-Z come through as control codes, 0x01 and 0x1A (the letter's place in the
// alphabet, 26 for Z), while the other Ctrl letters in the table become editing keys, beep or are
// ignored.
TEST(WindowKeys, KeyPressesOfTheEditingTable) {
  const Uint16 none = KMOD_NONE;
  const Uint16 ctrl = KMOD_LCTRL;
  const Uint16 alt = KMOD_LALT;
  const Uint16 shift = KMOD_LSHIFT;
  const struct {
    SDL_Keycode key;
    // SDL's modifier bits include Num Lock, which makes no difference to the keypad Enter but
    // decides whether the keypad period deletes.
    Uint16 modifiers;
    // Empty means that the press yields no key at all, unlike kIgnored, which is a key that is
    // returned. Plain letters are empty because their text input delivers them; a key from both
    // would type the letter twice.
    std::optional<Key> expected;
  } rows[] = {
      {SDLK_RETURN, none, Key{KeyCode::kEnter}},
      {SDLK_KP_ENTER, KMOD_NUM, Key{KeyCode::kEnter}},
      {SDLK_m, ctrl, Key{KeyCode::kEnter}},
      {SDLK_RETURN, ctrl, Key{KeyCode::kIgnored}},
      {SDLK_j, ctrl, Key{KeyCode::kIgnored}},
      {SDLK_BACKSPACE, none, Key{KeyCode::kBackspace}},
      {SDLK_h, ctrl, Key{KeyCode::kBackspace}},
      {SDLK_DELETE, none, Key{KeyCode::kDelete}},
      {SDLK_KP_PERIOD, none, Key{KeyCode::kDelete}},  // Num Lock off
      {SDLK_KP_PERIOD, KMOD_NUM, std::nullopt},       // Num Lock on: the text input types it
      {SDLK_LEFT, none, Key{KeyCode::kLeft}},
      {SDLK_RIGHTBRACKET, ctrl, Key{KeyCode::kLeft}},
      {SDLK_RIGHT, none, Key{KeyCode::kRight}},
      {SDLK_BACKSLASH, ctrl, Key{KeyCode::kRight}},
      {SDLK_HOME, none, Key{KeyCode::kHome}},
      {SDLK_k, ctrl, Key{KeyCode::kHome}},
      {SDLK_END, none, Key{KeyCode::kEnd}},
      {SDLK_n, ctrl, Key{KeyCode::kEnd}},
      {SDLK_LEFT, ctrl, Key{KeyCode::kWordLeft}},
      {SDLK_b, ctrl, Key{KeyCode::kWordLeft}},
      {SDLK_RIGHT, ctrl, Key{KeyCode::kWordRight}},
      {SDLK_f, ctrl, Key{KeyCode::kWordRight}},
      {SDLK_END, ctrl, Key{KeyCode::kEraseToEnd}},
      {SDLK_e, ctrl, Key{KeyCode::kEraseToEnd}},
      {SDLK_ESCAPE, none, Key{KeyCode::kEraseAll}},
      {SDLK_u, ctrl, Key{KeyCode::kEraseAll}},
      {SDLK_INSERT, none, Key{KeyCode::kInsert}},
      {SDLK_KP_0, none, Key{KeyCode::kInsert}},
      {SDLK_r, ctrl, Key{KeyCode::kInsert}},
      {SDLK_TAB, none, Key{KeyCode::kTab}},
      {SDLK_i, ctrl, Key{KeyCode::kTab}},
      {SDLK_t, ctrl, Key{KeyCode::kKeyLine}},
      {SDLK_c, ctrl, Key{KeyCode::kBreak}},
      {SDLK_PAUSE, ctrl, Key{KeyCode::kBreak}},
      {SDLK_PAUSE, none, std::nullopt},
      {SDLK_F1, none, functionKey(1)},
      {SDLK_F12, none, functionKey(12)},
      {SDLK_F5, shift, Key{KeyCode::kBeep}},
      {SDLK_F5, ctrl, Key{KeyCode::kBeep}},
      {SDLK_F5, alt, Key{KeyCode::kBeep}},
      {SDLK_UP, none, Key{KeyCode::kBeep}},
      {SDLK_6, ctrl, Key{KeyCode::kBeep}},  // Ctrl-^ is Up
      {SDLK_DOWN, none, Key{KeyCode::kBeep}},
      {SDLK_MINUS, ctrl, Key{KeyCode::kBeep}},  // Ctrl-_ is Down
      {SDLK_g, ctrl, Key{KeyCode::kBeep}},
      {SDLK_l, ctrl, Key{KeyCode::kBeep}},
      {SDLK_2, ctrl, Key{KeyCode::kBeep}},
      {SDLK_HOME, ctrl, Key{KeyCode::kBeep}},
      {SDLK_PAGEUP, none, Key{KeyCode::kBeep}},
      {SDLK_PAGEDOWN, ctrl, Key{KeyCode::kBeep}},
      {SDLK_x, alt, Key{KeyCode::kBeep}},
      {SDLK_5, alt, Key{KeyCode::kBeep}},
      {SDLK_a, ctrl, characterKey(0x01)},  // typed, as Ctrl-A is
      {SDLK_z, ctrl, characterKey(0x1A)},
      {SDLK_a, none, std::nullopt},  // characters come as text input
      {SDLK_a, shift, std::nullopt},
  };
  for (const auto& row : rows) {
    // One assertion serves the whole table, so the key's name and modifiers in the message single
    // out the row that failed.
    EXPECT_EQ(keyForKeyPress(row.key, row.modifiers), row.expected)
        << SDL_GetKeyName(row.key) << " with modifiers " << row.modifiers;
  }
}

// appendTextKeys adds to the queue and leaves earlier keys in place, so the six calls are judged
// together at the end, by content and order.
TEST(WindowKeys, TextInputIsCodePage437UnlessCtrlOrAltIsHeld) {
  std::deque<Key> keys;
  appendTextKeys("E", KMOD_NONE, keys);
  // One call may carry several characters: these five UTF-8 bytes are C3 A9 and E2 96 91, which
  // become 0x82 and 0xB0.
  appendTextKeys("\xc3\xa9\xe2\x96\x91", KMOD_LSHIFT, keys);  // é and the light shade
  // A character outside the code page becomes a beep instead of vanishing; it is the kBeep in the
  // expected queue.
  appendTextKeys("\xe2\x82\xac", KMOD_NONE, keys);            // the euro sign is not there
  appendTextKeys("5", KMOD_LALT, keys);                       // Alt+5: the key press beeped
  appendTextKeys("x", KMOD_RCTRL, keys);
  // KMOD_RALT is an Alt bit, so KMOD_MODE has to be looked at as well, or the @ would be dropped
  // like the 5 above.
  appendTextKeys("@", KMOD_RALT | KMOD_MODE, keys);  // AltGr picks a character
  // Six calls leave five keys: the second call gives two, and the calls with plain Alt and Ctrl
  // give none.
  const std::deque<Key> expected{characterKey('E'), characterKey(0x82), characterKey(0xB0),
                                 Key{KeyCode::kBeep}, characterKey('@')};
  EXPECT_EQ(keys, expected);
}

}  // namespace
}  // namespace gridlevs
#endif
