// The keys of the page: a browser's keyboard events turned into the line editor's keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "display/key.h"

namespace gridlevs {

// The modifier state of a keyboard event, as bits.
enum BrowserModifier : std::uint8_t {
  kBrowserShift = 1,
  kBrowserCtrl = 2,
  kBrowserAlt = 4,
  kBrowserAltGraph = 8,  // AltGr picks characters: held with it, Ctrl and Alt are no modifiers
};

// The key a keyboard event stands for, from the event's `key` (the character typed or the name
// of the key, "Enter", "ArrowLeft", "F5", ...) and `code` (the key's place on the keyboard,
// "KeyC", "BracketRight", ...): the editing keys, Ctrl with a letter as its control byte, a
// typed character as its code page 437 byte, keys without a function as a beep. Nothing for a
// key that means nothing to the program (a modifier alone, a dead key): the browser keeps it.
std::optional<Key> keyForBrowserKey(std::string_view key, std::string_view code,
                                    unsigned modifiers);

}  // namespace gridlevs
