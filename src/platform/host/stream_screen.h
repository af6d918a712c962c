// The text screen and the transcript when standard output is not a terminal: a screen of
// 25 x 80 cells that shows nothing, and the console's text written to the stream as UTF-8.
#pragma once

#include <cstdint>
#include <span>

#include "display/text_screen.h"
#include "display/transcript.h"

namespace gridlevs {

// Cell operations on a plain stream write nothing: the layout of the screen does not reach it.
class StreamScreen : public TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  int cellRows() const override { return kRows; }
  int cellColumns() const override { return kColumns; }
  void putGlyph(int, int, std::uint8_t) override {}
  void putGlyphs(int, int, std::span<const std::uint8_t>) override {}
  void scrollTextArea(int, int) override {}
  void blankCells(int, int, int) override {}
  void showCursor(int, int, CursorShape) override {}
  void hideCursor() override {}
  void soundBeep() override {}
  void restore(TextRestore) override {}
};

// Writes each text as the UTF-8 of its code page 437 glyphs (whatever the locale: a file keeps
// every character) and "\n" for each line end, straight to `fd`, so nothing is lost if the
// process ends abruptly.
class StreamTranscript : public Transcript {
 public:
  explicit StreamTranscript(int fd) : fd_(fd) {}

  void text(std::span<const std::uint8_t> codes) override;
  void lineEnd() override;

 private:
  int fd_;
};

}  // namespace gridlevs
