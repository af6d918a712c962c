// A text screen for tests of the screen display: logs every call it gets, one line each.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "display/presenter.h"
#include "display/raster.h"
#include "display/text_screen.h"

namespace gridlevs::testing {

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
    log("putGlyphs " + at(row, column) + " " + std::string(codes.begin(), codes.end()));
  }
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

// A presenter for tests: logs begin, present (with the changed rows) and end into a log that
// may be shared with other fakes, and keeps the last picture it was given.
class FakePresenter : public Presenter {
 public:
  FakePresenter(std::string name, std::vector<std::string>& log, bool available = true)
      : name_(std::move(name)), log_(log), available_(available) {}

  bool begin() override {
    log_.push_back(name_ + " begin");
    return available_;
  }
  void present(const Raster& raster, RowSpan changed) override {
    log_.push_back(name_ + " present " + std::to_string(changed.first) + ".." +
                   std::to_string(changed.last));
    last = raster;
  }
  void end() override { log_.push_back(name_ + " end"); }

  Raster last;

 private:
  std::string name_;
  std::vector<std::string>& log_;
  bool available_;
};

}  // namespace gridlevs::testing
