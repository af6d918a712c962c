// The record kept for the map alone and for SVG pictures, against the screen it watches: the
// map alone is the screen as it was just before the first text, and the strokes and cells,
// replayed in order with the screen's own line and glyph routines, give the screen's pixels.
#include "platform/host/drawing_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contour/contour_tracer.h"
#include "display/console.h"
#include "display/glyph_cells.h"
#include "display/plot_surface.h"
#include "display/screen_display.h"
#include "files/file_table.h"
#include "platform/host/svg_picture.h"
#include "session/plot_cycle.h"
#include "session/startup_dialogue.h"
#include "session/typed_answers.h"
#include "support/fake_host_files.h"
#include "support/fake_presenter.h"
#include "support/fake_text_screen.h"

namespace gridlevs {
namespace {

// A grid of rows x cols whose values rise towards the middle: many closed contours.
std::string hillGrid(int rows, int cols) {
  std::string text = std::to_string(rows) + "," + std::to_string(cols) + ",20,0,0,0\r\n";
  for (int r = rows - 1; r >= 0; --r) {
    for (int c = 0; c < cols; ++c) {
      const double dr = (r - rows / 2.0) / rows;
      const double dc = (c - cols / 2.0) / cols;
      text += std::to_string(static_cast<int>(20 * (1 - 2 * (dr * dr + dc * dc))));
      text += c + 1 < cols ? "," : "\r\n";
    }
  }
  return text;
}

// Passes everything on to the record and keeps the screen as it was at the first text after
// each entry into plot mode.
class Watcher final : public DrawingObserver {
 public:
  Watcher(DrawingRecord& record, const ScreenDisplay& screen) : record_(record), screen_(screen) {}

  std::optional<Raster> beforeText;

  bool wantsLines() const override { return record_.wantsLines(); }
  void cleared() override {
    textSeen_ = false;
    record_.cleared();
  }
  void pixel(int x, int y, std::uint8_t colour) override { record_.pixel(x, y, colour); }
  void line(const LineEnds& ends, std::uint8_t colour) override { record_.line(ends, colour); }
  void mask(const PixelMask& mask, std::uint8_t colour) override { record_.mask(mask, colour); }
  void glyphs(int row, int column, std::span<const std::uint8_t> codes) override {
    text();
    record_.glyphs(row, column, codes);
  }
  void blanked(int row, int first, int end) override {
    text();
    record_.blanked(row, first, end);
  }
  void scrolled(int top, int bottom) override {
    text();
    record_.scrolled(top, bottom);
  }
  void cursorShown(const InputCursor& cursor) override { record_.cursorShown(cursor); }

 private:
  void text() {
    if (!textSeen_ && !beforeText) beforeText = screen_.raster();
    textSeen_ = true;
  }
  DrawingRecord& record_;
  const ScreenDisplay& screen_;
  bool textSeen_ = false;
};

struct WatchedRun {
  std::unique_ptr<DrawingRecord> record;
  Raster screen;
  std::optional<Raster> beforeText;
};

// A whole run as a user answering G.CSV and then `answers` sees it, watched by a record.
WatchedRun runWatched(const std::string& grid, DrawingRecord::Keep keep,
                      const std::vector<std::string>& answers) {
  testing::FakeHostFiles host;
  host.add("G.CSV", grid);
  std::vector<std::string> log;
  testing::FakePresenter presenter{"screen", log};
  testing::FakeTextScreen text;
  ScreenDisplay screen(text, presenter, nullptr);
  WatchedRun run{std::make_unique<DrawingRecord>(keep), {}, {}};
  Watcher watcher(*run.record, screen);
  screen.setDrawingObserver(&watcher);
  std::vector<std::string> typed{"G.CSV"};
  typed.insert(typed.end(), answers.begin(), answers.end());
  TypedAnswers keys(typed, nullptr);
  Console console(screen, keys, nullptr);
  PlotSurface surface(screen);
  screen.addModeListener([&] {
    surface.resetSurface();
    console.modeChanged();
  });
  FileTable files(host);
  screen.saveStartupDisplay();
  const Grid loaded = runStartupDialogue(console, files);
  runPlotCycle(
      loaded, [&] { screen.enterPlotMode(); }, surface, console);
  run.screen = screen.raster();
  run.beforeText = watcher.beforeText;
  return run;
}

// The record's items drawn in order with the screen's own routines.
Raster replay(const DrawingRecord& record) {
  Raster raster;
  struct Sink {
    Raster& raster;
    const Stroke& stroke;
    void pixel(int x, int y) {
      const int shown = y - stroke.shift;
      if (shown >= stroke.clipTop && shown < stroke.clipBottom) raster.at(x, shown) = stroke.colour;
    }
    void row(int y, int first, int last) {
      for (int x = first; x <= last; ++x) pixel(x, y);
    }
    void column(int x, int first, int last) {
      for (int y = first; y <= last; ++y) pixel(x, y);
    }
  };
  for (const DrawnItem& item : record.items()) {
    if (item.covered) continue;
    if (item.isStroke) {
      Sink sink{raster, item.stroke};
      rasteriseLine({item.stroke.a, item.stroke.b}, sink);
    } else {
      paintGlyph(raster, item.cell.row, item.cell.column, item.cell.code, 15, 0);
    }
  }
  return raster;
}

std::size_t differingPixels(const Raster& a, const Raster& b) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

std::size_t liveItems(const DrawingRecord& record) {
  std::size_t count = 0;
  for (const DrawnItem& item : record.items()) count += !item.covered;
  return count;
}

TEST(DrawingRecord, TheMapAloneIsTheScreenJustBeforeTheFirstText) {
  // A small map, with the prompt beside it, and one of 110 x 147 whose prompt lies inside the
  // frame over contours; on one thread and on several (the map then comes in masks).
  for (const std::string& grid : {hillGrid(6, 5), hillGrid(110, 147)}) {
    for (int threads : {1, 4}) {
      ContourTracer::setThreadCount(threads);
      for (const std::vector<std::string>& answers :
           {std::vector<std::string>{"E"}, std::vector<std::string>{"M", "m", "E"}}) {
        const WatchedRun run = runWatched(grid, {false, false, true}, answers);
        ASSERT_TRUE(run.beforeText);
        EXPECT_EQ(differingPixels(run.record->mapPicture(), *run.beforeText), 0u)
            << grid.substr(0, 8) << " threads " << threads << " answers " << answers.size();
        // The screen itself carries the text.
        EXPECT_GT(differingPixels(run.screen, *run.beforeText), 0u);
        if (grid.starts_with("110")) {
          // Contours lie where the prompt is written, row 5 from column 50.
          int lit = 0;
          for (int y = cellTop(5); y < cellTop(6); ++y) {
            for (int x = cellLeft(50); x < cellLeft(70); ++x) lit += run.beforeText->at(x, y) != 0;
          }
          EXPECT_GT(lit, 0);
        }
      }
    }
  }
  ContourTracer::setThreadCount(1);
}

TEST(DrawingRecord, StrokesAndCellsReplayedGiveTheScreenAndARedrawAddsNothing) {
  const std::string grid = hillGrid(110, 147);
  const WatchedRun once = runWatched(grid, {true, true, false}, {"E"});
  EXPECT_EQ(differingPixels(replay(*once.record), once.screen), 0u);
  // After More the map is drawn again over the answer: the same strokes, now above the text.
  const WatchedRun again = runWatched(grid, {true, true, false}, {"M", "E"});
  EXPECT_EQ(differingPixels(replay(*again.record), again.screen), 0u);
  EXPECT_LE(liveItems(*again.record), liveItems(*once.record) + 2);
  // Without the cells, the strokes alone give the map alone.
  const WatchedRun map = runWatched(grid, {true, false, false}, {"M", "E"});
  ASSERT_TRUE(map.beforeText);
  EXPECT_EQ(differingPixels(replay(*map.record), *map.beforeText), 0u);
}

// A stroke drawn again stays where it was while only strokes of its colour came since (the
// pixels are the same either way), and moves last once anything else came between, so that it
// covers that again.
TEST(DrawingRecord, AStrokeDrawnAgainMovesLastOnlyPastOtherItems) {
  const LineEnds across{{10, 20}, {30, 20}};
  const LineEnds down{{20, 10}, {20, 30}};
  struct Case {
    const char* name;
    std::uint8_t between;  // the colour of the line drawn between, or 0 for a cell of text
    std::size_t items;     // items kept, covered ones included
  };
  for (const Case& c :
       {Case{"same colour", 1, 2}, Case{"other colour", 4, 3}, Case{"a cell between", 0, 3}}) {
    SCOPED_TRACE(c.name);
    DrawingRecord record({true, true, false});
    record.line(across, 1);
    if (c.between == 0) {
      const std::uint8_t text[] = {'A'};
      record.glyphs(30, 80, text);
    } else {
      record.line(down, c.between);
    }
    record.line(across, 1);
    EXPECT_EQ(record.items().size(), c.items);
    EXPECT_EQ(liveItems(record), 2u);
    EXPECT_EQ(replay(record).at(20, 20), 1);  // the line drawn last lies on top
  }
  // Many redraws within one colour add nothing.
  DrawingRecord record({true, false, false});
  for (int level = 0; level < 1000; ++level) {
    record.line(across, 1);
    record.line(down, 1);
  }
  EXPECT_EQ(record.items().size(), 2u);
}

TEST(DrawingRecord, ScrollingMovesTheStrokesInTheTextAreaAndKeepsTheRest) {
  std::vector<std::string> log;
  testing::FakePresenter presenter{"screen", log};
  testing::FakeTextScreen text;
  ScreenDisplay screen(text, presenter, nullptr);
  DrawingRecord record({true, true, false});
  screen.setDrawingObserver(&record);
  screen.enterPlotMode();
  // Lines across the band's edges, a point in the last row, text; then scroll, draw, scroll.
  screen.drawPixelLine(10, 5, 300, 470, 1);
  screen.drawPixelLine(0, 479, 639, 0, 14);
  screen.drawPixelLine(20, 440, 20, 475, 2);
  screen.plotPixel(600, 470, 4);
  screen.plotPixel(600, 20, 4);
  const std::uint8_t word[] = {'A', '<', '&', 1};
  screen.putGlyphs(2, 78, word);  // the last one falls off the row
  for (int i = 0; i < 3; ++i) {
    screen.scrollTextArea(1, 29);
    screen.drawPixelLine(5, 100 + 30 * i, 200, 10, 9 + i);
    screen.putGlyph(29, 1 + i, static_cast<std::uint8_t>('x' + i));
  }
  screen.blankCells(28, 70, 20);
  EXPECT_EQ(differingPixels(replay(record), screen.raster()), 0u);

  const std::string svg = svgPicture(record, true);
  EXPECT_NE(svg.find("<clipPath id=\"rows464-480\">"), std::string::npos);
  EXPECT_NE(svg.find("translate(0 -48)"), std::string::npos);
  EXPECT_EQ(svg.find("&<"), std::string::npos);  // the scrolled-away text is gone
  EXPECT_EQ(svgPicture(record, false).find("<text"), std::string::npos);
}

TEST(DrawingRecord, TheSvgHoldsTheTextEscapedAndTheCursorInverted) {
  std::vector<std::string> log;
  testing::FakePresenter presenter{"screen", log};
  testing::FakeTextScreen text;
  ScreenDisplay screen(text, presenter, nullptr);
  DrawingRecord record({true, true, false});
  screen.setDrawingObserver(&record);
  screen.enterPlotMode();
  const std::uint8_t word[] = {'<', '&', '>', ' ', 0x01, 0xDB};
  screen.putGlyphs(5, 50, word);
  screen.showCursor(5, 51, CursorShape::kOverwrite);
  const std::string svg = svgPicture(record, true);
  EXPECT_NE(svg.find("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\""), std::string::npos);
  EXPECT_NE(svg.find(">&lt;</tspan><tspan x=\"400\">&amp;</tspan><tspan x=\"408\">&gt;</tspan>"
                     "<tspan x=\"424\">\u263A</tspan><tspan x=\"432\">\u2588</tspan>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<rect x=\"400\" y=\"64\" width=\"8\" height=\"16\" fill=\"#ffffff\"/>"),
            std::string::npos);
  EXPECT_NE(svg.find("fill=\"#000000\" x=\"400\" y=\"76\">&amp;</text>"), std::string::npos);
  screen.hideCursor();
  EXPECT_EQ(svgPicture(record, true).find("fill=\"#ffffff\"/>"), std::string::npos);
}

}  // namespace
}  // namespace gridlevs
