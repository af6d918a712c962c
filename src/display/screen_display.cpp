// Text mode passes the cell operations to the text screen; plot mode paints them, and every
// pixel and line, into the raster.
#include "display/screen_display.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "base/run_time_error.h"
#include "display/font.h"
#include "display/glyph_cells.h"
#include "display/pixel_mask.h"

namespace gridlevs {
namespace {

constexpr std::uint8_t kInsertCursorGlyph = 220;  // the lower half block
// All sixteen rows with all eight bits set, so inverting with it flips the entire cell: the
// overwrite cursor.
constexpr Glyph kWholeCell{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

std::uint8_t drawnColour(int colour) {
  // Colour numbers above 15 draw as 15 (and so, on this screen, do negative ones).
  return static_cast<std::uint8_t>(colour >= 0 && colour <= 15 ? colour : 15);
}

// Writes the pixels of a line straight into the raster.
struct RasterSink {
  Raster& raster;
  std::uint8_t colour;

  void pixel(int x, int y) { raster.at(x, y) = colour; }
  // Both ends are inclusive: xFirst 3 and xLast 5 fill three pixels. There is no clip test in this
  // sink, so the line has to go through clipLine before it is rasterised.
  void row(int y, int xFirst, int xLast) {
    std::uint8_t* start = &raster.at(xFirst, y);
    std::fill(start, start + (xLast - xFirst + 1), colour);
  }
  void column(int x, int yFirst, int yLast) {
    for (int y = yFirst; y <= yLast; ++y) raster.at(x, y) = colour;
  }
};

}  // namespace

ScreenDisplay::ScreenDisplay(TextScreen& textScreen, Presenter& presenter, Presenter* snapshot)
    : textScreen_(textScreen), presenter_(presenter), snapshot_(snapshot) {}

void ScreenDisplay::addModeListener(std::function<void()> listener) {
  modeListeners_.push_back(std::move(listener));
}

void ScreenDisplay::saveStartupDisplay() {
  plotMode_ = false;
  startCursor_ = textScreen_.startCursor();
}

// A Raster holds bytes only (an implicit-lifetime aggregate), so memory that calloc zeroed is one
// whose every pixel is 0.
static_assert(ScreenDisplay::kBlankColour == 0);
// The raster is obtained from calloc and given back with free, so neither a constructor nor a
// destructor runs for it; a member that needed one would break that.
static_assert(std::is_trivially_copyable_v<Raster> && std::is_trivially_destructible_v<Raster>);

void ScreenDisplay::FreeRaster::operator()(Raster* raster) const {
  std::free(raster);
}

std::unique_ptr<Raster, ScreenDisplay::FreeRaster> ScreenDisplay::blankRaster() {
  void* memory = std::calloc(1, sizeof(Raster));
  if (memory == nullptr) throw std::bad_alloc();
  return std::unique_ptr<Raster, FreeRaster>(static_cast<Raster*>(memory));
}

// The presenter begins first and is ended again if the snapshot cannot begin, and the text screen
// is suspended only once both have succeeded. A refusal therefore raises with the display still in
// text mode. When plot mode is already on, this block is skipped and the call just clears the
// picture and resets its state.
void ScreenDisplay::enterPlotMode() {
  use();
  if (!plotMode_) {
    if (!presenter_.begin()) raiseError(errors::kIllegalFunctionCall);
    if (snapshot_ != nullptr && !snapshot_->begin()) {
      presenter_.end();
      raiseError(errors::kIllegalFunctionCall);
    }
    textScreen_.suspend();
    plotMode_ = true;
  }
  // The first entry finds the zeroed memory untouched and skips the fill. From then on drawing may
  // have happened, so each later entry fills.
  if (!rasterBlank_) raster_.pixels.fill(kBlankColour);
  rasterBlank_ = false;
  clip_ = {0, 0, Raster::kWidth - 1, Raster::kHeight - 1};
  // Clearing has wiped the inverted cell too. Were the flag left set, the next hideCursor would
  // invert a blank cell and so draw a cursor instead of removing one.
  cursorShown_ = false;
  // All rows count as changed for both consumers, even on a blank picture, so that the next
  // presentation replaces whatever they held before.
  presenterChanged_ = {0, Raster::kHeight};
  snapshotChanged_ = {0, Raster::kHeight};
  if (observer_ != nullptr) observer_->cleared();
  for (const auto& listener : modeListeners_) listener();
}

void ScreenDisplay::restoreStartupDisplay() {
  if (!plotMode_) {
    textScreen_.restore(TextRestore::kKeepText);
    return;
  }
  if (snapshot_ != nullptr) {
    // The last picture of the run, unless the snapshot already holds it.
    if (!snapshotChanged_.empty()) snapshot_->present(raster_, snapshotChanged_);
    // Emptied once presented, so no rows of this run carry over into a later plot mode.
    snapshotChanged_ = {};
    snapshot_->end();
  }
  presenter_.end();
  plotMode_ = false;
  cursorShown_ = false;
  textScreen_.restore(TextRestore::kClearAndHome);
}

InputCursor ScreenDisplay::inputCursor() const {
  if (!cursorShown_) return {};
  return {true, cursor_.row, cursor_.column, cursor_.shape};
}

// The two spans are kept apart because the consumers are served at different times: while input is
// already waiting the snapshot is skipped and its rows go on accumulating, though the presenter
// has been given its own. Each span is emptied as it is taken, and the presenter learns the cursor
// before it gets the picture.
void ScreenDisplay::beforeInput(InputAhead ahead) {
  if (!plotMode_) return;
  if (!presenterChanged_.empty()) {
    const RowSpan changed = std::exchange(presenterChanged_, {});
    presenter_.noteCursor(inputCursor());
    presenter_.present(raster_, changed);
  }
  if (snapshot_ != nullptr && ahead == InputAhead::kNone && !snapshotChanged_.empty()) {
    const RowSpan changed = std::exchange(snapshotChanged_, {});
    snapshot_->present(raster_, changed);
  }
}

void ScreenDisplay::presentAgain() {
  if (!plotMode_) return;
  // The whole raster is about to be shown, which covers any rows still pending. The snapshot's
  // span stays, since the snapshot has not received them.
  presenterChanged_ = {};
  presenter_.noteCursor(inputCursor());
  presenter_.presentAgain(raster_);
}

// Runs its body once, at the first cell operation or entry to plot mode, whichever comes first.
// The cell operations that write or act call it before they look at the mode, so the standard
// colours are set before the first output.
void ScreenDisplay::use() {
  if (displayUsed_) return;
  displayUsed_ = true;
  textScreen_.useStandardColours();
}

// Rows are pixel rows, with the end exclusive. Any change to the raster has to be reported here,
// or neither consumer will be told of it.
void ScreenDisplay::markRows(int top, int bottomExclusive) {
  presenterChanged_.includeRows(top, bottomExclusive);
  snapshotChanged_.includeRows(top, bottomExclusive);
}

// --- PlotDevice ---

void ScreenDisplay::plotPixel(std::int16_t px, std::int16_t py, int colour) {
  if (!plotMode_) return;
  if (outcode(clip_, {px, py}) != 0) return;
  raster_.at(px, py) = drawnColour(colour);
  markRows(py, py + 1);
  if (observer_ != nullptr) observer_->pixel(px, py, drawnColour(colour));
}

void ScreenDisplay::drawPixelLine(std::int16_t ax, std::int16_t ay, std::int16_t bx,
                                  std::int16_t by, int colour) {
  if (!plotMode_) return;
  LineEnds line{{ax, ay}, {bx, by}};
  if (!clipLine(clip_, line)) return;
  RasterSink sink{raster_, drawnColour(colour)};
  rasteriseLine(line, sink);
  // The ends may come in either order, hence min and max. A line from y 120 up to y 100 marks rows
  // 100 to 120, passed as 100 and 121.
  markRows(std::min(line.a.y, line.b.y), std::max(line.a.y, line.b.y) + 1);
  if (observer_ != nullptr) observer_->line(line, sink.colour);
}

// mergePixelMask does no clipping, so masks are offered only while the clip rectangle is the whole
// raster. An observer that wants lines also turns them off, because a mask would reach it as one
// merged shape.
bool ScreenDisplay::mergesPixelMasks() const {
  if (observer_ != nullptr && observer_->wantsLines()) return false;
  return plotMode_ && clip_.xMin == 0 && clip_.yMin == 0 && clip_.xMax == Raster::kWidth - 1 &&
         clip_.yMax == Raster::kHeight - 1;
}

void ScreenDisplay::mergePixelMask(const PixelMask& mask, int colour) {
  if (!plotMode_) return;
  const RowSpan rows = mask.rows();
  if (rows.empty()) return;
  const std::uint8_t drawn = drawnColour(colour);
  for (int y = rows.first; y < rows.last; ++y) {
    std::uint8_t* to = &raster_.at(0, y);
    mask.forEachInRow(y, [&](int x) { to[x] = drawn; });
  }
  markRows(rows.first, rows.last);
  if (observer_ != nullptr) observer_->mask(mask, drawn);
}

// --- CellDisplay ---

int ScreenDisplay::cellRows() const {
  return plotMode_ ? kPlotCellRows : textScreen_.cellRows();
}

int ScreenDisplay::cellColumns() const {
  return plotMode_ ? kPlotCellColumns : textScreen_.cellColumns();
}

CellPosition ScreenDisplay::startCursor() const {
  return plotMode_ ? CellPosition{} : startCursor_;
}

// Cells count from 1 and the limits are those of the plot mode grid, so this is of use only once
// text mode has been ruled out.
bool ScreenDisplay::validCell(int row, int column) const {
  return row >= 1 && row <= kPlotCellRows && column >= 1 && column <= kPlotCellColumns;
}

void ScreenDisplay::paintGlyph(int row, int column, std::uint8_t code) {
  // The qualifier is needed: inside the class the plain name finds this member, not the free
  // function.
  gridlevs::paintGlyph(raster_, row, column, code, kTextColour, kBlankColour);
}

void ScreenDisplay::putGlyph(int row, int column, std::uint8_t code) {
  use();
  if (!plotMode_) {
    textScreen_.putGlyph(row, column, code);
    return;
  }
  if (!validCell(row, column)) return;
  if (observer_ != nullptr) observer_->glyphs(row, column, std::span(&code, 1));
  paintGlyph(row, column, code);
  // The top of the next cell row serves as the exclusive end of this one.
  markRows(cellTop(row), cellTop(row + 1));
}

void ScreenDisplay::putGlyphs(int row, int column, std::span<const std::uint8_t> codes) {
  use();
  if (!plotMode_) {
    textScreen_.putGlyphs(row, column, codes);
    return;
  }
  // The cells on the screen: a run within columns 1 .. 80 of a valid row.
  const long long first = std::max(column, 1);
  // Summed as long long so that a very long run cannot overflow int. Column 78 with 5 codes gives
  // first 78 and end 81, so the observer gets 3 codes. Column -1 with 5 codes gives first 1 and
  // end 4: the first 2 codes are skipped and 3 are reported. The loop below paints the same cells
  // by testing each one.
  const long long end =
      std::min(column + static_cast<long long>(codes.size()), kPlotCellColumns + 1LL);
  if (observer_ != nullptr && validCell(row, 1) && first < end) {
    observer_->glyphs(row, static_cast<int>(first),
                      codes.subspan(static_cast<std::size_t>(first - column),
                                    static_cast<std::size_t>(end - first)));
  }
  for (std::uint8_t code : codes) {
    if (validCell(row, column)) paintGlyph(row, column, code);
    ++column;
  }
  if (!codes.empty()) markRows(cellTop(row), cellTop(row + 1));
}

void ScreenDisplay::scrollTextArea(int top, int bottom) {
  use();
  if (!plotMode_) {
    textScreen_.scrollTextArea(top, bottom);
    return;
  }
  // Both rows are inclusive and must lie in the grid in order; otherwise nothing is scrolled,
  // marked or reported.
  if (top < 1 || bottom > kPlotCellRows || top > bottom) return;
  if (observer_ != nullptr) observer_->scrolled(top, bottom);
  scrollCellRows(raster_, top, bottom, kBlankColour);
  markRows(cellTop(top), cellTop(bottom + 1));
}

void ScreenDisplay::blankCells(int row, int column, int count) {
  use();
  if (!plotMode_) {
    textScreen_.blankCells(row, column, count);
    return;
  }
  const int first = std::max(column, 1);
  // Column 79 with count 5 gives end 81, so cells 79 and 80 are blanked. A count of 0 leaves first
  // equal to end and returns below.
  const int end = std::min(column + count, kPlotCellColumns + 1);  // one past the last cell
  if (row < 1 || row > kPlotCellRows || first >= end) return;
  if (observer_ != nullptr) observer_->blanked(row, first, end);
  fillCells(raster_, row, first, end, kBlankColour);
  markRows(cellTop(row), cellTop(row + 1));
}

// Used both to show and to hide: the second inversion with the same cell and shape undoes the
// first. This needs the cell's pixels to be unchanged in between.
void ScreenDisplay::invertCursor(const ShownCursor& cursor) {
  const Glyph& shape =
      cursor.shape == CursorShape::kInsert ? kGlyphs8x16[kInsertCursorGlyph] : kWholeCell;
  invertCell(raster_, cursor.row, cursor.column, shape, kTextColour);
  const int top = cellTop(cursor.row);
  markRows(top, top + kGlyphHeight);
}

void ScreenDisplay::showCursor(int row, int column, CursorShape shape) {
  use();
  if (!plotMode_) {
    textScreen_.showCursor(row, column, shape);
    return;
  }
  // The old cursor goes first, because cursor_ is about to be overwritten and its cell could then
  // no longer be restored. A new position outside the grid thus leaves no cursor shown.
  if (cursorShown_) hideCursor();
  if (!validCell(row, column)) return;
  cursor_ = {row, column, shape};
  invertCursor(cursor_);
  cursorShown_ = true;
  // Reported after the flag is set, since inputCursor() answers from the flag and cursor_.
  if (observer_ != nullptr) observer_->cursorShown(inputCursor());
}

void ScreenDisplay::hideCursor() {
  use();
  if (!plotMode_) {
    textScreen_.hideCursor();
    return;
  }
  // Without this test, hiding a cursor that is not shown would invert its old cell and make one
  // appear.
  if (!cursorShown_) return;
  invertCursor(cursor_);
  cursorShown_ = false;
  if (observer_ != nullptr) observer_->cursorShown(inputCursor());
}

void ScreenDisplay::soundBeep() {
  use();
  // The beep goes to the text screen in plot mode too.
  textScreen_.soundBeep();
}

}  // namespace gridlevs
