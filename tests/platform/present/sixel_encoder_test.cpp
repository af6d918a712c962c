/*
 * Checks sixel output in two ways: pictures are encoded and decoded again to compare colour
 * numbers, and the presenter's escape sequences are compared as text. Between them the size
 * arithmetic is tested alone, since the presenter tests expect the sizes it gives. No terminal is
 * needed: the presenter gets lambdas that record its writes and report a made-up terminal size.
 */
#include "platform/present/sixel_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/present/presenter_test_raster.h"
#include "platform/present/sixel_presenter.h"
#include "platform/present/terminal_picture.h"
#include "support/sixel_decoder.h"

namespace gridlevs {
namespace {

// Walks the raster's full 640 x 480 whatever size the image has, so callers assert the decoded
// width and height first.
int mismatches(const Raster& raster, const testing::SixelImage& image) {
  int wrong = 0;
  for (int y = 0; y < Raster::kHeight; ++y) {
    for (int x = 0; x < Raster::kWidth; ++x) wrong += image.at(x, y) != raster.at(x, y);
  }
  return wrong;
}

TEST(SixelEncoder, DecodesBackToTheRastersColourNumbers) {
  const Raster busy = testing::busyRaster();
  Raster lines;  // thin lines: most bands hold few colours, long runs of empty sixels
  // A sixel band is six rows high, so row 100 is the fifth row of band 16 (96 to 101), the column
  // at 320 crosses all 80 bands, and the pixel at 639, 479 is the last column and row of the last
  // band.
  for (int x = 0; x < Raster::kWidth; ++x) lines.at(x, 100) = 1;
  for (int y = 0; y < Raster::kHeight; ++y) lines.at(320, y) = 15;
  lines.at(639, 479) = 14;
  const Raster blank;
  // The cast gives all three list elements one type; lines is not const, and the list's type could
  // not be deduced from mixed pointers.
  for (const Raster* raster : {&busy, static_cast<const Raster*>(&lines), &blank}) {
    const Raster& picture = *raster;
    std::string stream;
    appendSixel(picture, stream);
    const testing::SixelImage image = testing::decodeSixel(stream);
    ASSERT_EQ(image.error, "");
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(mismatches(picture, image), 0);
    if (raster == &blank) {
      // At one character per column, 80 bands of 640 columns would take 51200 bytes.
      EXPECT_LT(stream.size(), 2000u) << "runs are coded as repeats";
    }
  }
}

TEST(SixelEncoder, DoubledStraightFromTheRasterAsFromTheDoubledPicture) {
  const Raster busy = testing::busyRaster();
  ScaledPicture doubled;
  scalePicture(busy, 1280, 960, doubled);
  std::string fromDoubled;
  appendSixel(doubled.pixels.data(), 1280, 960, fromDoubled);
  std::string direct;
  // Width and height here are those of the source; the 2 doubles them while encoding, so each band
  // of six rows covers three source rows.
  appendSixel(busy.pixels.data(), Raster::kWidth, Raster::kHeight, 2, direct);
  EXPECT_EQ(direct, fromDoubled);
  const testing::SixelImage image = testing::decodeSixel(direct);
  ASSERT_EQ(image.error, "");
  EXPECT_EQ(image.width, 1280);
  EXPECT_EQ(image.height, 960);
}

TEST(SixelEncoder, RegistersHoldThePaletteInPercentWithinOnePercent) {
  std::string stream;
  appendSixel(Raster{}, stream);
  EXPECT_TRUE(stream.starts_with("\x1bP0;1;0q\"1;1;640;480#0;2;0;0;0#1;2;0;0;67#2;2;0;67;0"));
  const testing::SixelImage image = testing::decodeSixel(stream);
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb& rgb = kPalette[static_cast<std::size_t>(colour)];
    const int wanted[] = {rgb.red, rgb.green, rgb.blue};
    for (int k = 0; k < 3; ++k) {
      const int percent =
          image.colours[static_cast<std::size_t>(colour)][static_cast<std::size_t>(k)];
      // 2.55 is one percent of 255. A register of 67 stands for 170.85, so palette values from
      // about 168.3 to 173.4 pass.
      EXPECT_NEAR(percent * 255 / 100.0, wanted[k], 2.55) << colour;
    }
  }
}

TEST(TerminalPicture, FitsTheCellsLessTheCursorRow) {
  const struct {
    TerminalSize size;
    PixelSize cell;
    // Width, height and whole-number scale, with 0 for a picture scaled down. For 80 x 30 cells of
    // 8 x 16, 29 usable rows give 464 pixels, and 464 * 4 / 3 = 618.67 is cut to 618.
    PictureFit fit;
  } rows[] = {
      {{80, 31, {}}, {8, 16}, {640, 480, 1}},   // 640 x 480 and one 16-pixel row
      {{80, 30, {}}, {8, 16}, {618, 464, 0}},   // the bottom row is the cursor's
      {{79, 40, {}}, {8, 16}, {632, 474, 0}},   // 632 wide
      {{120, 45, {}}, {6, 13}, {640, 480, 1}},  // xterm's 6 x 13 cells, 720 x 572
      {{80, 24, {}}, {6, 13}, {398, 299, 0}},   // xterm -ti vt340 at its default size
      {{220, 50, {}}, {6, 20}, {1280, 960, 2}},
      {{80, 24, {1280, 768}}, {}, {640, 480, 1}},  // the window's pixels, less a row
      {{80, 24, {}}, {}, {640, 480, 1}},           // nothing told: taken to fit
  };
  for (const auto& row : rows) {
    EXPECT_EQ(fitToTerminal(row.size, row.cell), row.fit)
        << row.size.columns << "x" << row.size.rows << " cells of " << row.cell.width << "x"
        << row.cell.height;
  }
}

TEST(SixelPresenter, TurnsSixelScrollingOffWhilePlotModeLasts) {
  std::vector<std::string> writes;
  std::string restore;
  TerminalOutput output;
  output.write = [&](std::string_view bytes) { writes.emplace_back(bytes); };
  output.addRestore = [&](std::string_view bytes) { restore += bytes; };
  output.size = [] { return TerminalSize{100, 40, {}}; };
  SixelPresenter presenter(output, {8, 16});
  ASSERT_TRUE(presenter.begin());
  presenter.present(Raster{}, {0, 480});
  presenter.end();
  // One write for the first frame and one for end(): the mode changes travel in the same write as
  // the picture.
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_TRUE(writes[0].starts_with("\x1b[?1049h\x1b[?80h\x1b[?25l\x1bP"));
  EXPECT_EQ(writes[1], "\x1b[?80l\x1b[?25h\x1b[?1049l");
  EXPECT_EQ(restore, "\x1b[?80l\x1b[?1049l");

  // A terminal too small for 640 x 480: the picture scaled down to fit; a new size clears.
  TerminalSize size{80, 24, {}};
  // The lambda reads the local variable, so assigning to size later acts as a resize under the
  // same presenter.
  output.size = [&] { return size; };
  SixelPresenter small(output, {6, 13});
  ASSERT_TRUE(small.begin());
  small.present(Raster{}, {0, 480});
  EXPECT_NE(writes.back().find("\x1bP0;1;0q\"1;1;398;299"), std::string::npos);
  size = {120, 45, {}};
  small.present(Raster{}, {0, 480});
  EXPECT_NE(writes.back().find("\x1b[2J\x1bP0;1;0q\"1;1;640;480"), std::string::npos);
  // Room for it doubled, yet a terminal that answered no limit gets 1x at most.
  size = {220, 80, {}};
  small.present(Raster{}, {0, 480});
  // The picture keeps its 640 x 480 although the terminal grew, so no clear stands between hiding
  // the cursor and the image.
  EXPECT_NE(writes.back().find("\x1b[?25l\x1bP0;1;0q\"1;1;640;480"), std::string::npos);
}

TEST(SixelPresenter, NeverLargerThanTheLimitTheTerminalAnswered) {
  const struct {
    TerminalSize size;
    PixelSize limit;
    // Both bounds apply. A limit of 500 x 400 is met by width first, 500 * 3 / 4 = 375; in 80 x 24
    // cells the 23 usable rows give 368 pixels, hence 490 wide.
    const char* raster;  // the image's size as its header gives it
  } rows[] = {
      {{220, 80, {}}, {}, "\"1;1;640;480"},            // no answer: 640 x 480 at most
      {{220, 80, {}}, {1000, 1000}, "\"1;1;640;480"},  // xterm's default maximum
      {{220, 80, {}}, {1280, 960}, "\"1;1;1280;960"},  // room for it doubled
      {{220, 80, {}}, {4096, 4096}, "\"1;1;1280;960"},
      {{120, 45, {}}, {500, 400}, "\"1;1;500;375"},   // a smaller limit scales down
      {{80, 24, {}}, {4096, 4096}, "\"1;1;490;368"},  // the terminal smaller still
  };
  for (const auto& row : rows) {
    std::string written;
    TerminalOutput output;
    // Each write replaces the last, so the picture must be searched before anything calls end().
    output.write = [&](std::string_view bytes) { written = bytes; };
    output.addRestore = [](std::string_view) {};
    output.size = [&] { return row.size; };
    SixelPresenter presenter(output, {8, 16}, row.limit);
    ASSERT_TRUE(presenter.begin());
    presenter.present(Raster{}, {0, 480});
    EXPECT_NE(written.find(row.raster), std::string::npos)
        << row.size.columns << " x " << row.size.rows << " limit " << row.limit.width << " x "
        << row.limit.height << ": " << written.substr(0, 40);
  }
}

}  // namespace
}  // namespace gridlevs
