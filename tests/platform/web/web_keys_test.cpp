/*
 * Checks keyForBrowserKey, which turns a browser keyboard event into an editor key, by running it
 * over two tables of events and expected results. The first table covers editing keys, function
 * keys and Ctrl combinations, where the key's text, its physical place and the modifiers all play
 * a part. The second covers typed text, which has to become a single code page byte. An empty
 * result means that the event yields no key at all, which differs from kBeep and kIgnored, both of
 * which are keys handed on to the program.
 */
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

namespace gridlevs {
namespace {

// Ctrl with a letter mostly follows the control byte of that letter: Ctrl-M is 0x0D and so Enter,
// Ctrl-H is 0x08 and so Backspace. Letters without an editing function come through as the byte
// itself, as z (0x7A) keeps its low five bits and gives 0x1A.
TEST(WebKeys, KeyboardEventsOfTheEditingTable) {
  const unsigned none = 0;
  const unsigned shift = kBrowserShift;
  const unsigned ctrl = kBrowserCtrl;
  const unsigned alt = kBrowserAlt;
  const struct {
    const char* key;
    // The physical place of the key, whatever the layout prints there. It decides between two rows
    // that share the text j with Ctrl: at KeyJ the result is kIgnored, at KeyC it is kBreak.
    const char* code;
    // A set of bits, so modifiers are combined with |, as in the Ctrl-Shift-C row.
    unsigned modifiers;
    std::optional<Key> expected;
  } rows[] = {
      {"Enter", "Enter", none, Key{KeyCode::kEnter}},
      {"Enter", "NumpadEnter", none, Key{KeyCode::kEnter}},
      {"m", "KeyM", ctrl, Key{KeyCode::kEnter}},
      {"Enter", "Enter", ctrl, Key{KeyCode::kIgnored}},
      {"j", "KeyJ", ctrl, Key{KeyCode::kIgnored}},
      {"Backspace", "Backspace", none, Key{KeyCode::kBackspace}},
      {"h", "KeyH", ctrl, Key{KeyCode::kBackspace}},
      {"Delete", "Delete", none, Key{KeyCode::kDelete}},
      {"Delete", "NumpadDecimal", none, Key{KeyCode::kDelete}},  // Num Lock off
      {"ArrowLeft", "ArrowLeft", none, Key{KeyCode::kLeft}},
      {"]", "BracketRight", ctrl, Key{KeyCode::kLeft}},
      {"ArrowRight", "ArrowRight", none, Key{KeyCode::kRight}},
      {"\\", "Backslash", ctrl, Key{KeyCode::kRight}},
      {"Home", "Home", none, Key{KeyCode::kHome}},
      {"k", "KeyK", ctrl, Key{KeyCode::kHome}},
      {"End", "End", none, Key{KeyCode::kEnd}},
      {"n", "KeyN", ctrl, Key{KeyCode::kEnd}},
      {"ArrowLeft", "ArrowLeft", ctrl, Key{KeyCode::kWordLeft}},
      {"b", "KeyB", ctrl, Key{KeyCode::kWordLeft}},
      {"ArrowRight", "ArrowRight", ctrl, Key{KeyCode::kWordRight}},
      {"f", "KeyF", ctrl, Key{KeyCode::kWordRight}},
      {"End", "End", ctrl, Key{KeyCode::kEraseToEnd}},
      {"e", "KeyE", ctrl, Key{KeyCode::kEraseToEnd}},
      {"Escape", "Escape", none, Key{KeyCode::kEraseAll}},
      {"u", "KeyU", ctrl, Key{KeyCode::kEraseAll}},
      {"Insert", "Insert", none, Key{KeyCode::kInsert}},
      {"r", "KeyR", ctrl, Key{KeyCode::kInsert}},
      {"Tab", "Tab", none, Key{KeyCode::kTab}},
      {"i", "KeyI", ctrl, Key{KeyCode::kTab}},
      {"Tab", "Tab", shift, Key{KeyCode::kBeep}},
      {"t", "KeyT", ctrl, Key{KeyCode::kKeyLine}},
      {"c", "KeyC", ctrl, Key{KeyCode::kBreak}},
      {"C", "KeyC", ctrl | shift, Key{KeyCode::kBreak}},
      {"Pause", "Pause", ctrl, Key{KeyCode::kBreak}},
      {"Cancel", "Pause", ctrl, Key{KeyCode::kBreak}},
      {"Pause", "Pause", none, std::nullopt},
      {"F1", "F1", none, functionKey(1)},
      {"F12", "F12", none, functionKey(12)},
      {"F5", "F5", shift, Key{KeyCode::kBeep}},
      {"F13", "F13", none, std::nullopt},
      {"ArrowUp", "ArrowUp", none, Key{KeyCode::kBeep}},
      {"ArrowDown", "ArrowDown", none, Key{KeyCode::kBeep}},
      {"PageUp", "PageUp", ctrl, Key{KeyCode::kBeep}},
      {"PageDown", "PageDown", none, Key{KeyCode::kBeep}},
      {"Home", "Home", ctrl, Key{KeyCode::kBeep}},
      {"6", "Digit6", ctrl, Key{KeyCode::kBeep}},  // Ctrl-^ is Up
      {"g", "KeyG", ctrl, Key{KeyCode::kBeep}},
      {"x", "KeyX", alt, Key{KeyCode::kBeep}},
      {"a", "KeyA", ctrl, characterKey(0x01)},  // typed as the control character
      {"z", "KeyZ", ctrl, characterKey(0x1A)},
      // Ctrl-C on a layout where the key at C types another letter: the place counts.
      {"j", "KeyC", ctrl, Key{KeyCode::kBreak}},
      {"1", "Digit1", ctrl, std::nullopt},  // no control byte: the browser keeps it
  };
  // The rows are independent of each other, so a new one can go anywhere; a failure names the key,
  // the place and the modifier bits of its row.
  for (const auto& row : rows) {
    EXPECT_EQ(keyForBrowserKey(row.key, row.code, row.modifiers), row.expected)
        << row.key << " " << row.code << " " << row.modifiers;
  }
}

// What counts is the number of characters, not of bytes: C3 A9 is two bytes but one character,
// U+00E9, and gives 0x82, while "ab" is two characters and gives nothing. Names such as "Shift" or
// "Dead" are likewise longer than one character and type nothing.
TEST(WebKeys, TypedCharactersAreTheirCodePageBytes) {
  const struct {
    const char* key;
    unsigned modifiers;
    std::optional<Key> expected;
  } rows[] = {
      {"a", 0, characterKey('a')},
      {"A", kBrowserShift, characterKey('A')},
      {" ", 0, characterKey(' ')},
      {"\xC3\xA9", 0, characterKey(0x82)},       // é
      {"\xE2\x96\x91", 0, characterKey(0xB0)},   // the light shade
      {"\xE2\x82\xAC", 0, Key{KeyCode::kBeep}},  // the euro sign: not in the code page
      // AltGr arrives with Ctrl and Alt held: it types, as it picks the character.
      {"@", kBrowserCtrl | kBrowserAlt | kBrowserAltGraph, characterKey('@')},
      {"Shift", kBrowserShift, std::nullopt},
      {"Dead", 0, std::nullopt},
      {"Unidentified", 0, std::nullopt},
      {"ab", 0, std::nullopt},  // more than one character (a composed text)
  };
  for (const auto& row : rows) {
    // The place is left blank for all these rows, so the result has to come from the text and the
    // modifiers alone.
    EXPECT_EQ(keyForBrowserKey(row.key, "", row.modifiers), row.expected) << row.key;
  }
}

}  // namespace
}  // namespace gridlevs
