// An in-memory grid of character cells for tests: records glyphs, blanks, scrolls, the input
// cursor and beeps, and gives back the text of a row.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "display/cell_display.h"

namespace gridlevs::testing {

class FakeCellDisplay : public CellDisplay {
 public:
  struct Scroll {
    int top;
    int bottom;
    friend bool operator==(const Scroll&, const Scroll&) = default;
  };

  explicit FakeCellDisplay(int rows = 25, int columns = 80, CellPosition start = {1, 1})
      : start_(start) {
    resize(rows, columns);
  }

  // A new mode: the new size, every cell blank.
  void resize(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    cells_.assign(static_cast<std::size_t>(rows),
                  std::string(static_cast<std::size_t>(columns), ' '));
  }

  // Where the screen's cursor stands at the start, as a display that adopts its screen late
  // may change it after the console is built.
  void setStartCursor(CellPosition start) { start_ = start; }

  int cellRows() const override { return rows_; }
  int cellColumns() const override { return columns_; }
  CellPosition startCursor() const override { return start_; }

  void putGlyph(int row, int column, std::uint8_t code) override {
    ++glyphCalls;
    set(row, column, code);
  }
  void putGlyphs(int row, int column, std::span<const std::uint8_t> codes) override {
    ++glyphRunCalls;
    EXPECT_LE(column - 1 + static_cast<int>(codes.size()), columns_) << "run passes the row's end";
    for (std::uint8_t code : codes) set(row, column++, code);
  }
  void scrollTextArea(int top, int bottom) override {
    scrolls.push_back({top, bottom});
    if (!inRange(top, 1) || !inRange(bottom, 1) || top > bottom) {
      ADD_FAILURE() << "scroll of rows " << top << ".." << bottom;
      return;
    }
    for (int row = top; row < bottom; ++row) line(row) = line(row + 1);
    line(bottom).assign(static_cast<std::size_t>(columns_), ' ');
  }
  void blankCells(int row, int column, int count) override {
    ++blankCalls;
    for (int i = 0; i < count; ++i) set(row, column + i, ' ');
  }
  void showCursor(int row, int column, CursorShape shape) override {
    EXPECT_FALSE(cursorShown) << "cursor shown twice";
    EXPECT_TRUE(inRange(row, column)) << "cursor at " << row << "," << column;
    cursorShown = true;
    cursorAt = {row, column};
    cursorShape = shape;
    shownShapes.push_back(shape);
  }
  void hideCursor() override {
    EXPECT_TRUE(cursorShown) << "cursor hidden while not shown";
    cursorShown = false;
  }
  void soundBeep() override { ++beeps; }

  // The row's text with its trailing blanks removed.
  std::string rowText(int row) const {
    std::string text = cells_.at(static_cast<std::size_t>(row - 1));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The whole row, all columns.
  const std::string& fullRow(int row) const { return cells_.at(static_cast<std::size_t>(row - 1)); }
  char cell(int row, int column) const {
    return fullRow(row).at(static_cast<std::size_t>(column - 1));
  }
  // Fills a row as if something had been written there before.
  void setRowText(int row, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      set(row, static_cast<int>(i) + 1, static_cast<std::uint8_t>(text[i]));
    }
  }

  int glyphCalls = 0;     // putGlyph
  int glyphRunCalls = 0;  // putGlyphs
  int blankCalls = 0;
  int beeps = 0;
  std::vector<Scroll> scrolls;
  bool cursorShown = false;
  CellPosition cursorAt;
  CursorShape cursorShape = CursorShape::kOverwrite;
  std::vector<CursorShape> shownShapes;  // one entry per showCursor

 private:
  bool inRange(int row, int column) const {
    return row >= 1 && row <= rows_ && column >= 1 && column <= columns_;
  }
  std::string& line(int row) { return cells_[static_cast<std::size_t>(row - 1)]; }
  void set(int row, int column, std::uint8_t code) {
    if (!inRange(row, column)) {
      ADD_FAILURE() << "cell " << row << "," << column << " outside " << rows_ << "x" << columns_;
      return;
    }
    line(row)[static_cast<std::size_t>(column - 1)] = static_cast<char>(code);
  }

  int rows_ = 0;
  int columns_ = 0;
  CellPosition start_;
  std::vector<std::string> cells_;
};

}  // namespace gridlevs::testing
