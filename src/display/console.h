// The system's text channel: text written at a text cursor on a grid of character cells, the
// function-key line, and answers read at a prompt through the line editor.
#pragma once

#include <string>
#include <string_view>

#include "display/cell_display.h"
#include "display/function_key_line.h"
#include "display/keyboard.h"
#include "display/text_area.h"
#include "display/transcript.h"

namespace gridlevs {

class Console {
 public:
  // `transcript` may be null (standard output is a terminal); it receives the text as a plain
  // stream. The cursor starts where the display's cursor stood.
  Console(CellDisplay& display, Keyboard& keyboard, Transcript* transcript);

  // The text, after a line end first when it does not fit in the rest of the row and the
  // cursor is not in column 1; then a line end.
  void printLine(std::string_view text);
  // The text at the cursor, wrapping at the right edge; no line end.
  void printText(std::string_view text);
  void lineEnd();
  // Rows 1 .. R - 1 (R too while the key line is hidden) and columns 1 .. W; anything else is
  // error 5 "Illegal function call" and the cursor stays.
  void setCursor(int row, int column);
  void setKeyLine(bool shown);
  // Shows the prompt, "? ", and reads one answer; a rejected answer is answered with
  // "Redo from start" and the prompt again. Returns the accepted answer.
  std::string readPromptedLine(std::string_view prompt);

  // While the program is busy: see Keyboard::watchForBreak.
  void watchForBreak() { keyboard_.watchForBreak(); }

  // The screen changed mode: cursor to row 1, column 1, key line hidden, the new size.
  void modeChanged();
  // An input in progress is abandoned by an error: the input cursor is hidden.
  void abandonInput();

  // Column W + 1 is the pending-wrap state.
  CellPosition cursor() const { return area_.cursor(); }

 private:
  void transcribe(std::string_view text);

  TextArea area_;
  FunctionKeyLine keyLine_;
  Keyboard& keyboard_;
  Transcript* transcript_;
};

}  // namespace gridlevs
