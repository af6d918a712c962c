// Keeps what plot mode draws, as it is drawn, for the pictures a user may ask for beside the
// screen's pixels: the map alone (the frame, ticks and contours without the console's text) and
// the picture as vectors (each line and point as drawn, the text as text in its cells).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "display/drawing_observer.h"
#include "display/raster.h"

namespace gridlevs {

// What a recorded picture shows of the drawing. A line or a point is a stroke; a cell painted
// by the console is a cell. Later items cover earlier ones.
struct Stroke {
  PixelPoint a;
  PixelPoint b;  // == a for a single pixel
  std::uint8_t colour = 0;
  // Pixels moved up by the scrolling of the console's text since it was drawn, and the rows of
  // the screen (clipTop .. clipBottom - 1) where it still shows.
  int shift = 0;
  int clipTop = 0;
  int clipBottom = Raster::kHeight;

  friend bool operator==(const Stroke&, const Stroke&) = default;
};

struct CellPaint {
  int row = 1;
  int column = 1;
  std::uint8_t code = ' ';  // a glyph in the text colour on the blank colour
};

struct DrawnItem {
  bool isStroke = true;
  bool covered = false;  // wholly painted over by a later item
  Stroke stroke;
  CellPaint cell;
};

class DrawingRecord final : public DrawingObserver {
 public:
  struct Keep {
    bool strokes = false;     // lines and points as drawn, for vectors
    bool cells = false;       // the console's cells among them
    bool mapPicture = false;  // the pixels of the map alone
  };
  // More strokes than this make the record refuse (a picture of that many lines is not one a
  // reader can open).
  static constexpr std::size_t kMostItems = 4'000'000;

  explicit DrawingRecord(Keep keep);

  // The items in the order drawn, covered ones included (skip them).
  const std::vector<DrawnItem>& items() const { return items_; }
  // Whether more was drawn than kMostItems holds; the record then stops growing.
  bool overflowed() const { return overflowed_; }
  // The map alone: what the pixels and lines drew, as the screen drew them, without the cells.
  const Raster& mapPicture() const { return *map_; }
  const InputCursor& cursor() const { return cursor_; }
  // The glyph the console last painted in a cell, if any since plot mode began.
  std::optional<std::uint8_t> cellCode(int row, int column) const;

  // DrawingObserver
  bool wantsLines() const override { return keep_.strokes; }
  void cleared() override;
  void pixel(int x, int y, std::uint8_t colour) override;
  void line(const LineEnds& ends, std::uint8_t colour) override;
  void mask(const PixelMask& mask, std::uint8_t colour) override;
  void glyphs(int row, int column, std::span<const std::uint8_t> codes) override;
  void blanked(int row, int firstColumn, int endColumn) override;
  void scrolled(int top, int bottom) override;
  void cursorShown(const InputCursor& cursor) override { cursor_ = cursor; }

 private:
  static constexpr int kRows = 30;
  static constexpr int kColumns = 80;

  // The latest item of each distinct stroke, by open addressing. A slot holds the stroke's key
  // (for a stroke on the screen, the stroke itself), so that a map whose millions of lines
  // repeat a few hundred thousand strokes costs one probe per line, with no allocation.
  class StrokeIndex {
    struct Slot {
      std::uint64_t key = 0;
      std::uint64_t item = 0;  // the item number + 1; 0: empty
    };

   public:
    // Where `stroke` is kept, and the item last holding it, if any. `items` holds every item
    // the index names.
    struct Found {
      Slot* slot;
      std::uint64_t key;
      std::optional<std::size_t> item;
    };
    Found find(const Stroke& stroke, const std::vector<DrawnItem>& items);
    // `item` holds the stroke found last (valid until the next find).
    void put(const Found& found, std::size_t item);
    void clear();

   private:
    Slot* slotOf(const Stroke& stroke, std::uint64_t key, const std::vector<DrawnItem>& items);
    void grow();

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
  };

  void addStroke(const Stroke& stroke);
  void addCell(const CellPaint& cell);
  std::size_t cellSlot(int row, int column) const {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  // Drops the covered items and finds each live item's place again.
  void compact();

  Keep keep_;
  std::vector<DrawnItem> items_;
  std::size_t coveredCount_ = 0;
  // The items from sameColourFrom_ on are all strokes of colour sameColour_.
  std::size_t sameColourFrom_ = 0;
  int sameColour_ = -1;
  bool overflowed_ = false;
  // The latest item of each stroke, and of each cell.
  StrokeIndex strokeAt_;
  std::array<std::ptrdiff_t, kRows * kColumns> cellAt_{};
  std::unique_ptr<Raster> map_ = std::make_unique<Raster>();
  InputCursor cursor_;
};

}  // namespace gridlevs
