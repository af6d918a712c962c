// The terminal screen's bytes: positioning, colours, glyphs (never a control byte), the scroll
// region, the cursor shapes and the end of the run.
#include "platform/terminal/terminal_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

namespace gridlevs {
namespace {

// A terminal screen writing into a pipe, and what it wrote.
class ScreenOutput {
 public:
  explicit ScreenOutput(WindowSize size = {25, 80}, CellPosition cursor = {3, 1},
                        OutputCharset charset = OutputCharset::kUtf8) {
    EXPECT_EQ(pipe(fds_.data()), 0);
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    screen_.emplace(fds_[1], size, cursor, charset);
  }
  ~ScreenOutput() {
    close(fds_[0]);
    close(fds_[1]);
  }
  TerminalScreen& screen() { return *screen_; }
  // Flushes and returns everything written since the last call.
  std::string take() {
    screen_->flush();
    std::string out;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fds_[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
    return out;
  }

 private:
  std::array<int, 2> fds_{};
  std::optional<TerminalScreen> screen_;
};

TEST(TerminalScreenTest, AdoptsTheTerminalAndWritesNothingAtFirst) {
  ScreenOutput out({20, 5}, {9, 7});
  EXPECT_EQ(out.screen().cellRows(), 20);
  EXPECT_EQ(out.screen().cellColumns(), 5);
  EXPECT_EQ(out.screen().startCursor(), (CellPosition{9, 5}));  // clamped to the grid
  ScreenOutput nothing;
  nothing.take();
  EXPECT_EQ(nothing.take(), "");
}

TEST(TerminalScreenTest, GlyphsArePositionedOnceAndColouredOnce) {
  ScreenOutput out;
  out.take();
  std::vector<std::uint8_t> ok{'O', 'K'};
  out.screen().putGlyphs(3, 1, ok);
  out.screen().putGlyph(3, 3, '!');
  out.screen().putGlyph(4, 10, 'x');
  EXPECT_EQ(out.take(), "\x1b[0;37;40m\x1b[3;1HOK!\x1b[4;10Hx");
}

TEST(TerminalScreenTest, NoByteReachesTheTerminalAsAControlCharacter) {
  ScreenOutput out({25, 80});
  out.take();
  for (int code = 0; code < 256; ++code) {
    out.screen().putGlyph(1 + code / 80, 1 + code % 80, static_cast<std::uint8_t>(code));
  }
  std::string bytes = out.take();
  // Take the escape sequences out; what is left is the glyphs.
  std::string glyphs;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b') {
      ASSERT_EQ(bytes[i + 1], '[');
      i += 2;
      while (!(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
      continue;
    }
    glyphs += bytes[i];
  }
  for (unsigned char c : glyphs) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << int(c);
  std::string expected;
  for (int code = 0; code < 256; ++code) {
    appendGlyph(expected, static_cast<std::uint8_t>(code), OutputCharset::kUtf8);
  }
  EXPECT_EQ(glyphs, expected);
}

TEST(TerminalScreenTest, AsciiTerminalGetsStandIns) {
  ScreenOutput out({25, 80}, {1, 1}, OutputCharset::kAscii);
  out.take();
  std::vector<std::uint8_t> codes{'a', 0x01, 0x82, 0x00, 'b'};
  out.screen().putGlyphs(2, 1, codes);
  EXPECT_EQ(out.take(), "\x1b[0;37;40m\x1b[2;1Ha?? b");
}

TEST(TerminalScreenTest, GlyphsOutsideAsciiAndTheLastColumnAreFollowedByAPosition) {
  ScreenOutput out({25, 4});
  out.take();
  std::vector<std::uint8_t> codes{0xC4, 'a', 'b', 'c'};
  out.screen().putGlyphs(1, 1, codes);
  out.screen().putGlyph(2, 1, 'd');
  EXPECT_EQ(out.take(), "\x1b[0;37;40m\x1b[1;1H\xe2\x94\x80\x1b[1;2Habc\x1b[2;1Hd");
}

TEST(TerminalScreenTest, CellsOutsideTheGridAreDropped) {
  ScreenOutput out({5, 20});
  out.take();
  out.screen().putGlyph(6, 1, 'x');
  out.screen().putGlyph(1, 21, 'x');
  out.screen().putGlyph(0, 1, 'x');
  out.screen().blankCells(2, 19, 10);
  EXPECT_EQ(out.take(), "\x1b[0;37;40m\x1b[2;19H  ");
}

TEST(TerminalScreenTest, ScrollingIsConfinedToItsRows) {
  ScreenOutput out({25, 80});
  out.take();
  out.screen().scrollTextArea(1, 24);
  EXPECT_EQ(out.take(),
            "\x1b[0;37;40m\x1b[1;24r\x1b[24;1H\x1b"
            "D\x1b[r");
  out.screen().putGlyph(24, 1, 'a');  // the cursor is found by position again
  EXPECT_EQ(out.take(), "\x1b[24;1Ha");
  out.screen().scrollTextArea(3, 3);  // one row: just blanked
  EXPECT_EQ(out.take(), "\x1b[3;1H" + std::string(80, ' '));
}

TEST(TerminalScreenTest, CursorShapesAndVisibility) {
  ScreenOutput out;
  EXPECT_EQ(out.take(), "\x1b[?25l");  // hidden until the line editor shows it
  out.screen().showCursor(3, 19, CursorShape::kOverwrite);
  EXPECT_EQ(out.take(), "\x1b[3;19H\x1b[3 q\x1b[?25h");
  out.screen().hideCursor();
  out.screen().hideCursor();
  EXPECT_EQ(out.take(), "\x1b[?25l");
  out.screen().showCursor(3, 20, CursorShape::kInsert);
  EXPECT_EQ(out.take(), "\x1b[3;20H\x1b[1 q\x1b[?25h");
  out.screen().soundBeep();
  EXPECT_EQ(out.take(), "\a");
}

TEST(TerminalScreenTest, RestoreKeepsTheText) {
  ScreenOutput keep;
  keep.take();
  keep.screen().putGlyph(7, 5, 'x');
  keep.take();
  keep.screen().restore(TextRestore::kKeepText);
  EXPECT_EQ(keep.take(), "\x1b[0m\x1b[8;1H\x1b[0 q\x1b[?25h");

  ScreenOutput bottom({5, 20});
  bottom.take();
  bottom.screen().putGlyph(5, 1, 'x');
  bottom.take();
  bottom.screen().restore(TextRestore::kKeepText);
  EXPECT_EQ(bottom.take(),
            "\x1b[0m\x1b[5;1H\x1b"
            "D\x1b[0 q\x1b[?25h");

  // Plot mode (shown on the alternate screen or in a window) starts with the cursor below the
  // text, where the alternate screen keeps it; at the end the text stays as well.
  ScreenOutput plot;
  plot.take();
  plot.screen().putGlyph(3, 1, 'x');
  plot.take();
  plot.screen().suspend();
  EXPECT_EQ(plot.take(), "\x1b[0m\x1b[4;1H");
  plot.screen().restore(TextRestore::kClearAndHome);
  EXPECT_EQ(plot.take(), "\x1b[0m\x1b[0 q\x1b[?25h");
}

TEST(TerminalScreenTest, RedrawPaintsTheCellsAgain) {
  ScreenOutput out({3, 4});
  out.take();
  std::vector<std::uint8_t> codes{'a', 'b'};
  out.screen().putGlyphs(1, 1, codes);
  out.screen().putGlyph(2, 2, 'c');
  out.screen().scrollTextArea(1, 2);  // row 1 is now " c"
  out.take();
  out.screen().redraw();
  EXPECT_EQ(out.take(), "\x1b[0;37;40m\x1b[2J\x1b[1;1H c\x1b[?25l");
}

}  // namespace
}  // namespace gridlevs
