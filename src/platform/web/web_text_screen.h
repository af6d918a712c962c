// The page's text mode: 80 x 25 cells of the program's own 8 x 16 glyphs, light grey on black,
// drawn into a 640 x 400 picture, with the text cursor as a thin line at the bottom of its cell
// (overwrite) or as its lower half (insert). The page shows the picture before each key wait.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "display/raster.h"
#include "display/text_screen.h"

namespace gridlevs {

class WebTextScreen : public TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kPixelRows = 16 * kRows;
  static constexpr std::uint8_t kInk = 7;  // light grey
  static constexpr std::uint8_t kPaper = 0;

  WebTextScreen();

  // Called with the picture (its first kPixelRows rows) when flush finds it changed.
  void setShow(std::function<void(const Raster&)> show) { show_ = std::move(show); }
  // Called for each beep.
  void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }
  // Shows the picture if anything changed since the last flush.
  void flush();

  // The glyph code each cell holds (for the page's tests of the text it shows).
  std::uint8_t cellCode(int row, int column) const { return codes_[index(row, column)]; }
  const Raster& picture() const { return picture_; }

  int cellRows() const override { return kRows; }
  int cellColumns() const override { return kColumns; }
  void putGlyph(int row, int column, std::uint8_t code) override;
  void putGlyphs(int row, int column, std::span<const std::uint8_t> codes) override;
  void scrollTextArea(int top, int bottom) override;
  void blankCells(int row, int column, int count) override;
  void showCursor(int row, int column, CursorShape shape) override;
  void hideCursor() override;
  void soundBeep() override;
  void restore(TextRestore how) override;

 private:
  static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  static bool validCell(int row, int column) {
    return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
  }
  void setCell(int row, int column, std::uint8_t code);

  std::array<std::uint8_t, kRows * kColumns> codes_{};
  std::unique_ptr<Raster> pictureStorage_ = std::make_unique<Raster>();
  Raster& picture_ = *pictureStorage_;
  bool cursorShown_ = false;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool changed_ = true;
  std::function<void(const Raster&)> show_;
  std::function<void()> beep_;
};

}  // namespace gridlevs
