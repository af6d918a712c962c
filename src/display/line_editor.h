// The answer being typed at a prompt: its characters, the cursor in it, insert mode, and what
// each editing key does to them. Knows nothing of the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/key.h"

namespace gridlevs {

// What the caller of LineEditor::apply has to do after the key acted on the answer.
enum class EditorAction : std::uint8_t {
  kNone,           // nothing more (the answer or the cursor may have changed)
  kBeep,           // sound the beep: a key without a function, or characters refused
  kAccept,         // Enter: the answer is complete
  kBreak,          // Ctrl-C, Ctrl-Break: the cursor is at the end of the answer
  kEndOfInput,     // redirected input is exhausted
  kToggleKeyLine,  // Ctrl-T
  kTypeKeyText,    // a function key: type its text (Key::value is its number)
};

class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  bool insertMode() const { return insertMode_; }

  // One key's effect on the answer.
  EditorAction apply(Key key);
  // Types the characters at the cursor as one batch, inserting or overwriting by the mode.
  // A batch that would make the answer longer than kMaxLength is refused whole: false.
  bool type(std::string_view codes);

  // The first position whose character may have changed since the last call, if any.
  std::optional<std::size_t> takeChangedFrom();

 private:
  void erase(std::size_t from, std::size_t count);
  void markChanged(std::size_t from);
  void wordLeft();
  void wordRight();

  std::string text_;
  std::size_t cursor_ = 0;
  bool insertMode_ = false;
  std::optional<std::size_t> changedFrom_;
};

}  // namespace gridlevs
