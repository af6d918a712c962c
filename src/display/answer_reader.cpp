// The key loop of one answer: batches of waiting characters, the editor's actions, the cursor.
#include "display/answer_reader.h"

#include "base/run_time_error.h"

namespace gridlevs {

AnswerReader::AnswerReader(TextArea& area, Keyboard& keyboard, FunctionKeyLine& keyLine)
    : area_(area), keyboard_(keyboard), keyLine_(keyLine), view_(area) {}

// The first refresh places the cursor before any key is read. After that each pass applies one
// key, or one batch of characters and the key that ended it, and then brings the screen up to
// date.
TypedAnswer AnswerReader::read() {
  refresh();
  for (;;) {
    Key key = waitForKey();
    if (key.code == KeyCode::kCharacter) {
      const std::optional<Key> next = typeBatch(key);
      if (!next) continue;
      // This key has already been taken from the keyboard, so it must be handled in this same pass
      // or it would be lost.
      key = *next;
    }
    switch (editor_.apply(key)) {
      case EditorAction::kNone:
        break;
      case EditorAction::kBeep:
        area_.display().soundBeep();
        break;
      case EditorAction::kAccept:
        return {editor_.text(), AnswerEnd::kEnter};
      case EditorAction::kBreak:
        // Returning skips the refresh at the end of the loop, so the screen is brought up to date
        // here.
        refresh();
        keyboard_.discardTypeAhead();
        return {editor_.text(), AnswerEnd::kBreak};
      case EditorAction::kEndOfInput:
        raiseError(errors::kInputPastEndOfFile);
      case EditorAction::kToggleKeyLine:
        keyLine_.set(!keyLine_.shown());
        break;
      case EditorAction::kTypeKeyText:
        type(keyLine_.keyText(key.value));
        break;
    }
    refresh();
  }
}

// The cursor is shown only while waiting, so it is hidden again before the key's action changes
// the screen.
Key AnswerReader::waitForKey() {
  area_.showCursor(area_.cursor(),
                   editor_.insertMode() ? CursorShape::kInsert : CursorShape::kOverwrite);
  const Key key = keyboard_.readKey();
  area_.hideCursor();
  return key;
}

std::optional<Key> AnswerReader::typeBatch(Key first) {
  std::string batch(1, static_cast<char>(first.value));
  std::optional<Key> next;
  // Asking for a waiting key first lets the batch end when typing pauses. Twenty characters typed
  // ahead become batches of 16 and 4, each with one redraw.
  while (batch.size() < kBatchSize && keyboard_.keyWaiting()) {
    const Key key = keyboard_.readKey();
    if (key.code != KeyCode::kCharacter) {
      next = key;
      break;
    }
    batch.push_back(static_cast<char>(key.value));
  }
  type(batch);
  refresh();
  return next;
}

void AnswerReader::type(std::string_view codes) {
  if (!editor_.type(codes)) area_.display().soundBeep();
}

void AnswerReader::refresh() {
  // Redrawing starts at the first changed character; the cursor is placed even without a change,
  // since it can move alone.
  if (const auto from = editor_.takeChangedFrom()) view_.redraw(editor_.text(), *from);
  view_.placeCursor(editor_.text(), editor_.cursor());
}

}  // namespace gridlevs
