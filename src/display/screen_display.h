// The one screen: the text screen found at start (text mode) and the 640 x 480, 16-colour raster
// of plot mode with its 80 x 30 glyph cells, shown through a presenter and, optionally, a
// snapshot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "display/cell_display.h"
#include "display/drawing_observer.h"
#include "display/keyboard.h"
#include "display/pixel_line.h"
#include "display/plot_device.h"
#include "display/presenter.h"
#include "display/raster.h"
#include "display/text_screen.h"

namespace gridlevs {

class ScreenDisplay : public PlotDevice, public CellDisplay {
 public:
  static constexpr int kPlotCellRows = 30;
  static constexpr int kPlotCellColumns = 80;
  static constexpr int kTextColour = 15;
  static constexpr int kBlankColour = 0;

  // `snapshot` may be null: no snapshot is written.
  ScreenDisplay(TextScreen& textScreen, Presenter& presenter, Presenter* snapshot);

  // Called each time plot mode is entered, after the raster, cells and clip rectangle are set
  // up (the plot surface's resetSurface, the console's change of mode).
  void addModeListener(std::function<void()> listener);
  // Told of everything plot mode draws from now on; null for none. Not owned.
  void setDrawingObserver(DrawingObserver* observer) { observer_ = observer; }

  // The start action: adopts the text screen as it stands.
  void saveStartupDisplay();
  // Switches to plot mode; error 5 when the picture cannot be shown.
  void enterPlotMode();
  // Back to the text mode of the start: cleared and homed if plot mode was shown, else as is.
  void restoreStartupDisplay();

  // Whether anything was written or done to the screen since the start.
  bool displayUsed() const { return displayUsed_; }
  // The keyboard is about to read: everything drawn since the last call is presented. The
  // snapshot is written only when the keyboard has to wait (no input already there), so a
  // script whose answers are all there writes it once, at the end.
  void beforeInput(InputAhead ahead = InputAhead::kNone);
  // The picture was lost from view (the terminal was used by another program while this one was
  // stopped, or it changed size): in plot mode the presenter shows it whole again at once. The
  // snapshot is not written again: its picture has not changed.
  void presentAgain();

  const Raster& raster() const { return raster_; }
  // The input cursor as the raster shows it now.
  InputCursor inputCursor() const;
  bool inPlotMode() const { return plotMode_; }

  // PlotDevice
  bool hasRaster() const override { return plotMode_; }
  PixelExtent deviceExtent() const override { return {Raster::kWidth - 1, Raster::kHeight - 1}; }
  void plotPixel(std::int16_t px, std::int16_t py, int colour) override;
  void drawPixelLine(std::int16_t ax, std::int16_t ay, std::int16_t bx, std::int16_t by,
                     int colour) override;
  bool mergesPixelMasks() const override;
  void mergePixelMask(const PixelMask& mask, int colour) override;

  // CellDisplay
  int cellRows() const override;
  int cellColumns() const override;
  CellPosition startCursor() const override;
  void putGlyph(int row, int column, std::uint8_t code) override;
  void putGlyphs(int row, int column, std::span<const std::uint8_t> codes) override;
  void scrollTextArea(int top, int bottom) override;
  void blankCells(int row, int column, int count) override;
  void showCursor(int row, int column, CursorShape shape) override;
  void hideCursor() override;
  void soundBeep() override;

 private:
  struct ShownCursor {
    int row = 0;
    int column = 0;
    CursorShape shape = CursorShape::kOverwrite;
  };

  void use();
  void markRows(int top, int bottomExclusive);
  bool validCell(int row, int column) const;
  void paintGlyph(int row, int column, std::uint8_t code);
  void invertCursor(const ShownCursor& cursor);

  TextScreen& textScreen_;
  Presenter& presenter_;
  Presenter* snapshot_;
  std::vector<std::function<void()>> modeListeners_;
  DrawingObserver* observer_ = nullptr;

  bool plotMode_ = false;
  bool displayUsed_ = false;
  CellPosition startCursor_;
  ClipRect clip_{0, 0, Raster::kWidth - 1, Raster::kHeight - 1};
  // 300 KB: on the heap, not in the frame of whoever holds the display; zeroed by calloc, which
  // takes fresh pages from the system untouched, so that only the pages drawn on are written
  // (a page read first is the system's shared page of zeros). Every pixel is kBlankColour
  // until the first plot mode, whose clearing then has nothing to do.
  struct FreeRaster {
    void operator()(Raster* raster) const;
  };
  static std::unique_ptr<Raster, FreeRaster> blankRaster();
  std::unique_ptr<Raster, FreeRaster> rasterStorage_ = blankRaster();
  Raster& raster_ = *rasterStorage_;
  bool rasterBlank_ = true;  // nothing drawn since it was allocated
  bool cursorShown_ = false;
  ShownCursor cursor_;
  // Rows changed since each consumer last saw the picture.
  RowSpan presenterChanged_;
  RowSpan snapshotChanged_;
};

}  // namespace gridlevs
