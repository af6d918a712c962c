// Text output, cursor positioning and the prompt, answer and rejection sequence of the console.
#include "display/console.h"

#include <cstdint>
#include <span>
#include <utility>

#include "base/run_time_error.h"
#include "base/text.h"
#include "display/answer_reader.h"
#include "display/answer_rules.h"

namespace gridlevs {
namespace {

constexpr std::string_view kPromptEnd = "? ";
constexpr std::string_view kRedo = "Redo from start";

}  // namespace

Console::Console(CellDisplay& display, Keyboard& keyboard, Transcript* transcript)
    : area_(display), keyLine_(area_), keyboard_(keyboard), transcript_(transcript) {}

void Console::printLine(std::string_view text) {
  // The room counts the cursor's own cell: at column 71 of 80 it is 10, so 10 characters stay on
  // the row and 11 start a new one. In the pending-wrap state, column W + 1, it is 0.
  const CellPosition at = area_.cursor();
  const auto room = static_cast<std::size_t>(area_.columns() - at.column + 1);
  // This calls the area's line end and not the console's, so the break made for the screen's width
  // does not reach the transcript.
  if (text.size() > room && at.column != 1) area_.lineEnd();
  printText(text);
  lineEnd();
}

void Console::printText(std::string_view text) {
  transcribe(text);
  area_.write(bytesOf(text));
}

void Console::lineEnd() {
  area_.lineEnd();
  if (transcript_) transcript_->lineEnd();
}

void Console::setCursor(int row, int column) {
  // While the key line is shown its row is out of bounds, so positioned text cannot overwrite the
  // labels.
  const int lastRow = keyLine_.shown() ? area_.lastTextRow() : area_.rows();
  if (row < 1 || row > lastRow || column < 1 || column > area_.columns()) {
    raiseError(errors::kIllegalFunctionCall);
  }
  area_.setCursor({row, column});
}

void Console::setKeyLine(bool shown) {
  keyLine_.set(shown);
}

std::string Console::readPromptedLine(std::string_view prompt) {
  for (;;) {
    printText(prompt);
    printText(kPromptEnd);
    TypedAnswer typed = AnswerReader(area_, keyboard_, keyLine_).read();
    transcribe(typed.text);
    // Thrown after the answer is transcribed but before the line end, so a break leaves both the
    // screen and the transcript without one.
    if (typed.end == AnswerEnd::kBreak) throw BreakRequest{};
    lineEnd();
    if (auto answer = applyAnswerRules(typed.text)) return std::move(*answer);
    // A second line end directly after the one that closed the answer; the loop then shows the
    // whole prompt again with a new reader.
    lineEnd();
    printText(kRedo);
    lineEnd();
  }
}

void Console::modeChanged() {
  area_.reset();
  keyLine_.reset();
}

void Console::abandonInput() {
  area_.hideCursor();
}

void Console::transcribe(std::string_view text) {
  if (transcript_ && !text.empty()) transcript_->text(bytesOf(text));
}

}  // namespace gridlevs
