// A text screen for tests of the screen display: logs every call it gets, one line each.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "display/text_screen.h"

namespace gridlevs::testing {

// Turns each screen call into one line of text appended to a public list, so a test can compare
// the whole sequence of output with the lines it expects. Positions share one formatter and every
// line goes through one private append, which keeps the wording uniform. The size and start cursor
// are set at construction and only reported back; no call is checked against them.
class FakeTextScreen : public TextScreen {
 public:
  explicit FakeTextScreen(int rows = 25, int columns = 80, CellPosition start = {1, 1})
      : rows_(rows), columns_(columns), start_(start) {}

  int cellRows() const override { return rows_; }
  int cellColumns() const override { return columns_; }
  CellPosition startCursor() const override { return start_; }

  void putGlyph(int row, int column, std::uint8_t code) override {
    log("putGlyph " + at(row, column) + " " + std::to_string(code));
  }
  void putGlyphs(int row, int column, std::span<const std::uint8_t> codes) override {
    // The codes go in as raw characters, not as numbers: 72 and 105 at row 1, column 1 give
    // "putGlyphs 1,1 Hi".
    log("putGlyphs " + at(row, column) + " " + std::string(codes.begin(), codes.end()));
  }
  // The pair logged here is two rows, not a row and a column.
  void scrollTextArea(int top, int bottom) override { log("scroll " + at(top, bottom)); }
  void blankCells(int row, int column, int count) override {
    log("blank " + at(row, column) + " " + std::to_string(count));
  }
  void showCursor(int row, int column, CursorShape shape) override {
    log("showCursor " + at(row, column) + (shape == CursorShape::kInsert ? " insert" : " over"));
  }
  void hideCursor() override { log("hideCursor"); }
  void soundBeep() override { log("beep"); }
  void useStandardColours() override { log("standardColours"); }
  void suspend() override { log("suspend"); }
  void restore(TextRestore how) override {
    log(how == TextRestore::kClearAndHome ? "restore clear" : "restore keep");
  }

  std::vector<std::string> calls;

 private:
  static std::string at(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }
  void log(std::string call) { calls.push_back(std::move(call)); }

  int rows_;
  int columns_;
  CellPosition start_;
};

}  // namespace gridlevs::testing
