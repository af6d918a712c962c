// Clipping and rasterising of pixel lines: the documented cases as pictures, and properties of
// random lines.
#include "display/pixel_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/pixel_line_reference.h"

namespace gridlevs {
namespace {

using testing::drawClippedLine;
using testing::linePixelsClosedForm;

constexpr ClipRect kScreen{0, 0, 639, 479};

// Collects pixels in the order they are set; remembers how they came (runs or single pixels).
struct CollectingSink {
  std::vector<PixelPoint> pixels;
  int rows = 0;
  int columns = 0;

  void pixel(int x, int y) { pixels.push_back({x, y}); }
  void row(int y, int xFirst, int xLast) {
    ++rows;
    for (int x = xFirst; x <= xLast; ++x) pixels.push_back({x, y});
  }
  void column(int x, int yFirst, int yLast) {
    ++columns;
    for (int y = yFirst; y <= yLast; ++y) pixels.push_back({x, y});
  }
};

std::set<std::pair<int, int>> asSet(const std::vector<PixelPoint>& pixels) {
  std::set<std::pair<int, int>> set;
  for (PixelPoint p : pixels) set.insert({p.x, p.y});
  return set;
}

std::vector<PixelPoint> drawn(LineEnds line, const ClipRect& clip = kScreen) {
  CollectingSink sink;
  drawClippedLine(clip, line, sink);
  return sink.pixels;
}

// The top-left corner of the screen as rows of '#' (set) and '.'.
std::vector<std::string> picture(const std::vector<PixelPoint>& pixels, int width, int height) {
  std::vector<std::string> rows(height, std::string(width, '.'));
  for (PixelPoint p : pixels) {
    if (p.x < width && p.y < height) rows[p.y][p.x] = '#';
  }
  return rows;
}

struct LineCase {
  const char* name;
  LineEnds line;
  std::vector<std::string> expected;  // the top-left corner; nothing may be set beyond it
};

TEST(PixelLine, DrawsTheDocumentedLines) {
  const LineCase cases[] = {
      {"shallow, quarter-pixel step", {{0, 0}, {8, 1}}, {"##.......", "..#######"}},
      {"shallow, reversed", {{8, 1}, {0, 0}}, {"##.......", "..#######"}},
      {"end above the screen moves to row 0", {{0, 0}, {8, -1}}, {"#........", "........."}},
      {"shallow 2 in 4", {{0, 0}, {4, 2}}, {"#....", ".##..", "...##"}},
      {"steep", {{0, 0}, {1, 8}}, {"#.", "#.", ".#", ".#", ".#", ".#", ".#", ".#", ".#"}},
      {"45 degrees", {{0, 0}, {3, 3}}, {"#...", ".#..", "..#.", "...#"}},
      {"one pixel",
       {{5, 7}, {5, 7}},
       {"......", "......", "......", "......", "......", "......", "......", ".....#"}},
      {"row clipped on the left",
       {{-10, 5}, {10, 5}},
       {"...........", "...........", "...........", "...........", "...........", "###########"}},
      {"half rounds away from zero, down", {{-1, 0}, {1, 1}}, {"..", "##"}},
      {"half rounds away from zero, up", {{-1, 1}, {1, 0}}, {"##", ".."}},
      {"both ends left of the screen", {{-5, -5}, {-1, 700}}, {"."}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PixelPoint> pixels = drawn(c.line);
    const int width = static_cast<int>(c.expected[0].size());
    const int height = static_cast<int>(c.expected.size());
    EXPECT_EQ(picture(pixels, width, height), c.expected);
    for (PixelPoint p : pixels) {
      EXPECT_TRUE(p.x < width && p.y < height) << p.x << "," << p.y;
    }
  }
}

TEST(PixelLine, ClippedLineCanDependOnTheOrderOfItsEnds) {
  // Forward, the upper end moves first to (156, 0), then the lower one to (0, 263); backward
  // the lower end moves first to (0, 264), then the upper one to (157, 0).
  LineEnds forward{{268, -188}, {-53, 353}};
  LineEnds backward{forward.b, forward.a};
  ASSERT_TRUE(clipLine(kScreen, forward));
  ASSERT_TRUE(clipLine(kScreen, backward));
  EXPECT_EQ(forward.a, (PixelPoint{156, 0}));
  EXPECT_EQ(forward.b, (PixelPoint{0, 263}));
  EXPECT_EQ(backward.a, (PixelPoint{0, 264}));
  EXPECT_EQ(backward.b, (PixelPoint{157, 0}));
}

TEST(PixelLine, ClipsColumnAtTheBottomEdge) {
  EXPECT_EQ(drawn({{2, 477}, {2, 600}}), (std::vector<PixelPoint>{{2, 477}, {2, 478}, {2, 479}}));
}

TEST(PixelLine, ClippedEndsFollowTheEdgeOrder) {
  struct Row {
    LineEnds line;
    bool visible;
    LineEnds clipped;
  };
  const Row rows[] = {
      {{{0, 0}, {8, -1}}, true, {{0, 0}, {0, 0}}},
      {{{-1, 0}, {1, 1}}, true, {{0, 1}, {1, 1}}},
      {{{-1, 1}, {1, 0}}, true, {{0, 0}, {1, 0}}},
      // Left first, then the top edge for the same end.
      {{{-100, -50}, {100, 50}}, true, {{0, 0}, {100, 50}}},
      // The first end is moved until it is inside, then the second.
      {{{-10, 240}, {700, 240}}, true, {{0, 240}, {639, 240}}},
      {{{320, -10}, {320, 500}}, true, {{320, 0}, {320, 479}}},
      // Misses the corner: after the moves the ends share the outside of the top edge.
      {{{-10, 5}, {5, -10}}, false, {}},
      {{{-5, -5}, {-1, 700}}, false, {}},
      {{{640, 0}, {700, 10}}, false, {}},
      // A full diagonal across, far outside on both sides.
      {{{-32768, -32768}, {32767, 32767}}, true, {{0, 0}, {479, 479}}},
  };
  for (const Row& row : rows) {
    LineEnds line = row.line;
    SCOPED_TRACE(::testing::Message() << row.line.a.x << "," << row.line.a.y << " - "
                                      << row.line.b.x << "," << row.line.b.y);
    ASSERT_EQ(clipLine(kScreen, line), row.visible);
    if (!row.visible) continue;
    EXPECT_EQ(line.a, row.clipped.a);
    EXPECT_EQ(line.b, row.clipped.b);
  }
}

TEST(PixelLine, OneRowAndOneColumnLinesAreRuns) {
  CollectingSink row;
  rasteriseLine({{9, 3}, {2, 3}}, row);
  EXPECT_EQ(row.rows, 1);
  EXPECT_EQ(row.pixels.size(), 8u);
  EXPECT_EQ(row.pixels.front(), (PixelPoint{2, 3}));

  CollectingSink column;
  rasteriseLine({{4, 9}, {4, 1}}, column);
  EXPECT_EQ(column.columns, 1);
  EXPECT_EQ(column.pixels.size(), 9u);
  EXPECT_EQ(column.pixels.front(), (PixelPoint{4, 1}));
}

TEST(PixelLine, PixelOutsideTheRectangleHasAnOutcode) {
  EXPECT_EQ(outcode(kScreen, {640, 0}), kOutRight);
  EXPECT_EQ(outcode(kScreen, {0, 480}), kOutBottom);
  EXPECT_EQ(outcode(kScreen, {-1, -1}), kOutLeft | kOutTop);
  EXPECT_EQ(outcode(kScreen, {639, 479}), 0);
}

TEST(PixelLine, RandomLinesKeepTheirProperties) {
  // The screen, and a small rectangle that most lines cross or miss.
  for (const ClipRect clip : {kScreen, ClipRect{100, 50, 139, 89}}) {
    SCOPED_TRACE(::testing::Message() << "clip to " << clip.xMax << "," << clip.yMax);
    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> x(-200, 839);
    std::uniform_int_distribution<int> y(-200, 679);
    std::uniform_int_distribution<int> near(-12, 12);
    for (int i = 0; i < 20000; ++i) {
      LineEnds line{{x(random), y(random)}, {0, 0}};
      // Short lines too, so that the axis-parallel and one-pixel cases come up.
      line.b = i % 2 == 0 ? PixelPoint{x(random), y(random)}
                          : PixelPoint{line.a.x + near(random), line.a.y + near(random)};
      SCOPED_TRACE(::testing::Message()
                   << line.a.x << "," << line.a.y << " - " << line.b.x << "," << line.b.y);
      const std::vector<PixelPoint> forward = drawn(line, clip);
      const bool aInside = outcode(clip, line.a) == 0;
      const bool bInside = outcode(clip, line.b) == 0;
      // Clipping moves the ends one after the other, each towards the other's moved place, so
      // only a line that needs no clipping is sure to give the same pixels both ways.
      if (aInside && bInside) {
        ASSERT_EQ(asSet(forward), asSet(drawn({line.b, line.a}, clip)));
      }
      for (PixelPoint p : forward) ASSERT_EQ(outcode(clip, p), 0);
      const std::set<std::pair<int, int>> set = asSet(forward);
      ASSERT_EQ(set.size(), forward.size()) << "a pixel set twice";
      if (aInside) {
        ASSERT_TRUE(set.contains({line.a.x, line.a.y}));
      }
      if (bInside) {
        ASSERT_TRUE(set.contains({line.b.x, line.b.y}));
      }

      // The loop and the closed form agree, pixel for pixel and in order, on the clipped ends.
      LineEnds clipped = line;
      if (!clipLine(clip, clipped)) {
        ASSERT_TRUE(forward.empty());
        continue;
      }
      ASSERT_EQ(forward, linePixelsClosedForm(clipped));
    }
  }
}

TEST(PixelLine, LoopMatchesClosedFormOnLongLines) {
  // Unclipped, up to the full 16-bit range, where 4 * k * dy needs more than 32 bits.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(-32768, 32767);
  for (int i = 0; i < 20; ++i) {
    const LineEnds line{{coordinate(random), coordinate(random)},
                        {coordinate(random), coordinate(random)}};
    CollectingSink sink;
    rasteriseLine(line, sink);
    ASSERT_EQ(sink.pixels, linePixelsClosedForm(line));
  }
}

}  // namespace
}  // namespace gridlevs
