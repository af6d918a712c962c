// The editing keys' effects on the answer, the insert-mode rules and the length limit.
#include "display/line_editor.h"

#include <algorithm>
#include <utility>

namespace gridlevs {
namespace {

// Only ASCII letters and digits form words; blanks, punctuation and bytes from 0x80 up all
// separate them.
bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The keys that leave insert mode before they act.
bool endsInsertMode(KeyCode code) {
  // The insert key must stay out of this list: apply clears the mode before acting, so its toggle
  // would then always switch insert mode on. Typing, Tab, Backspace and Delete keep the mode, so a
  // run of edits can go on in it.
  switch (code) {
    case KeyCode::kEnter:
    case KeyCode::kWordLeft:
    case KeyCode::kBreak:
    case KeyCode::kEraseToEnd:
    case KeyCode::kWordRight:
    case KeyCode::kIgnored:
    case KeyCode::kHome:
    case KeyCode::kEnd:
    case KeyCode::kEraseAll:
    case KeyCode::kRight:
    case KeyCode::kLeft:
      return true;
    default:
      return false;
  }
}

constexpr std::size_t kTabStop = 8;

}  // namespace

EditorAction LineEditor::apply(Key key) {
  if (endsInsertMode(key.code)) insertMode_ = false;
  switch (key.code) {
    case KeyCode::kCharacter: {
      const char code = static_cast<char>(key.value);
      return type(std::string_view(&code, 1)) ? EditorAction::kNone : EditorAction::kBeep;
    }
    case KeyCode::kEnter:
      return EditorAction::kAccept;
    case KeyCode::kBackspace:
      if (cursor_ > 0) {
        --cursor_;
        erase(cursor_, 1);
      } else if (!text_.empty()) {
        // At the start of the answer there is nothing to the left, so Backspace removes the first
        // character instead, as Delete would.
        erase(0, 1);
      }
      return EditorAction::kNone;
    case KeyCode::kDelete:
      if (cursor_ < text_.size()) erase(cursor_, 1);
      return EditorAction::kNone;
    case KeyCode::kLeft:
      if (cursor_ > 0) --cursor_;
      return EditorAction::kNone;
    case KeyCode::kRight:
      if (cursor_ < text_.size()) {
        ++cursor_;
        return EditorAction::kNone;
      }
      // At the end, Right lengthens the answer by a blank, and beeps once it holds 255 characters.
      return type(" ") ? EditorAction::kNone : EditorAction::kBeep;
    case KeyCode::kHome:
      cursor_ = 0;
      return EditorAction::kNone;
    case KeyCode::kEnd:
      cursor_ = text_.size();
      return EditorAction::kNone;
    case KeyCode::kWordLeft:
      wordLeft();
      return EditorAction::kNone;
    case KeyCode::kWordRight:
      wordRight();
      return EditorAction::kNone;
    case KeyCode::kEraseToEnd:
      erase(cursor_, text_.size() - cursor_);
      return EditorAction::kNone;
    case KeyCode::kEraseAll:
      erase(0, text_.size());
      // erase leaves the cursor alone, so it is reset here to keep it within the now empty text.
      cursor_ = 0;
      return EditorAction::kNone;
    case KeyCode::kInsert:
      insertMode_ = !insertMode_;
      return EditorAction::kNone;
    case KeyCode::kTab: {
      // Blanks up to the next multiple of 8: 5 from position 3, a full 8 from position 8. In
      // overwrite mode they replace the characters they pass over.
      const std::string blanks(kTabStop - cursor_ % kTabStop, ' ');
      return type(blanks) ? EditorAction::kNone : EditorAction::kBeep;
    }
    case KeyCode::kKeyLine:
      return EditorAction::kToggleKeyLine;
    case KeyCode::kBreak:
      cursor_ = text_.size();
      return EditorAction::kBreak;
    case KeyCode::kIgnored:
      return EditorAction::kNone;
    case KeyCode::kFunction:
      return EditorAction::kTypeKeyText;
    case KeyCode::kEndOfInput:
      return EditorAction::kEndOfInput;
    case KeyCode::kBeep:
      break;
  }
  return EditorAction::kBeep;
}

bool LineEditor::type(std::string_view codes) {
  if (codes.empty()) return true;
  // In overwrite mode only the characters that reach past the end make the answer longer.
  const std::size_t growth =
      insertMode_ ? codes.size() : std::max(cursor_ + codes.size(), text_.size()) - text_.size();
  // With 255 characters and the cursor at 250, overwriting 5 gives growth 0 and is allowed; a
  // batch of 6 gives growth 1 and is refused before anything changes.
  if (text_.size() + growth > kMaxLength) return false;
  if (insertMode_) {
    text_.insert(cursor_, codes);
  } else {
    // The replaced count stops at the end of the text, and the rest of the batch extends it: "XY"
    // typed at position 2 of "ABC" replaces one character and gives "ABXY".
    text_.replace(cursor_, std::min(codes.size(), text_.size() - cursor_), codes);
  }
  // Marked before the cursor advances, since the change begins where the batch was typed.
  markChanged(cursor_);
  cursor_ += codes.size();
  return true;
}

// Reading the position also clears it, so each change is reported once; plain cursor moves report
// nothing.
std::optional<std::size_t> LineEditor::takeChangedFrom() {
  return std::exchange(changedFrom_, std::nullopt);
}

void LineEditor::erase(std::size_t from, std::size_t count) {
  if (count == 0) return;
  text_.erase(from, count);
  markChanged(from);
}

void LineEditor::markChanged(std::size_t from) {
  // Several changes between two calls merge into the leftmost, from which a redraw to the end
  // covers them all.
  changedFrom_ = changedFrom_ ? std::min(*changedFrom_, from) : from;
}

// Skips separators, then the word before them, to stop on a word's first character: in "AB, CD"
// from 6 to 4, then from 4 to 0.
void LineEditor::wordLeft() {
  std::size_t i = cursor_;
  while (i > 0 && !isWordCharacter(text_[i - 1])) --i;
  while (i > 0 && isWordCharacter(text_[i - 1])) --i;
  cursor_ = i;
}

// Skips the rest of the current word, then the separators after it: in "AB, CD" from 0 to 4, then
// to 6, the end, where it stays.
void LineEditor::wordRight() {
  std::size_t i = cursor_;
  while (i < text_.size() && isWordCharacter(text_[i])) ++i;
  while (i < text_.size() && !isWordCharacter(text_[i])) ++i;
  cursor_ = i;
}

}  // namespace gridlevs
