// One answer typed at a prompt: reads keys, collects typed characters into batches, lets the
// line editor act on them and keeps the screen showing the answer and the cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/answer_view.h"
#include "display/function_key_line.h"
#include "display/keyboard.h"
#include "display/line_editor.h"
#include "display/text_area.h"

namespace gridlevs {

enum class AnswerEnd : std::uint8_t { kEnter, kBreak };

struct TypedAnswer {
  std::string text;  // the whole answer as typed, wherever the cursor stood
  AnswerEnd end = AnswerEnd::kEnter;
};

class AnswerReader {
 public:
  // At most this many typed characters are applied as one batch.
  static constexpr std::size_t kBatchSize = 16;

  // The answer starts at the area's cursor.
  AnswerReader(TextArea& area, Keyboard& keyboard, FunctionKeyLine& keyLine);

  // Edits the answer until Enter or a break. On Enter the area's cursor is where the editor's
  // cursor stood; on a break it is at the end of the answer and the type-ahead is discarded.
  // The end of redirected input raises error 62.
  TypedAnswer read();

 private:
  Key waitForKey();
  // Types `first` and the characters already waiting after it; returns the key that ended the
  // batch, if one did.
  std::optional<Key> typeBatch(Key first);
  void type(std::string_view codes);
  void refresh();

  TextArea& area_;
  Keyboard& keyboard_;
  FunctionKeyLine& keyLine_;
  AnswerView view_;
  LineEditor editor_;
};

}  // namespace gridlevs
