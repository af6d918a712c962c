// The keys of the plot window: SDL key presses and text input turned into the line editor's keys.
#pragma once

#include <SDL.h>

#include <deque>
#include <optional>

#include "display/key.h"

namespace gridlevs {

// The key a key press stands for: the editing keys, Ctrl with a letter as its control byte,
// Ctrl+Pause as Ctrl-Break, keys without a function as a beep. Nothing for a key whose character
// comes as text input, or that means nothing here.
std::optional<Key> keyForKeyPress(SDL_Keycode key, Uint16 modifiers);

// Appends the characters of a text input event (UTF-8) as code page 437 keys; a character
// outside code page 437 beeps. Nothing while Ctrl or Alt is held: the key press has spoken.
void appendTextKeys(const char* utf8, Uint16 modifiers, std::deque<Key>& keys);

}  // namespace gridlevs
