// What the program asks of the page's script (gridlevs-page.js): show a picture on the canvas,
// beep, wait until keys come, pause, say that the run ended. Only the page build has it.
#pragma once

#include <string>

#include "display/presenter.h"
#include "display/raster.h"

namespace gridlevs::page {

// Where a picture goes: the canvas the user sees, or the snapshot, the plot-mode picture the page
// saves as a PNG and shows as the final screen of a run that ended in plot mode.
enum class Picture : int { kScreen = 0, kSnapshot = 1 };

// Rows first .. last - 1 of the picture's `height` rows (400 for text mode, 480 for plot mode).
void showPicture(Picture target, const Raster& picture, int height, RowSpan rows);
void beep();
// Returns when the page has had a chance to deliver keys (at once if some came meanwhile).
void waitForKeys();
// Gives the page its thread for that long.
void pause(int milliseconds);
// Gives the page its thread for a moment while the program is busy reading a file or, in plot
// mode, drawing, so that keys (two breaks) reach it; the page shows which.
void whileBusy(bool drawing);
void finished(int status);
// One line of advice shown below the screen until the next run starts.
void showHint(const std::string& text);
// How many threads the page started for the tracer (a build with threads only).
int tracingThreads();

// Plot mode on the page: the 640 x 480 picture, the rows that changed, on the screen or as the
// snapshot (which the display also gives the last picture of the run).
class CanvasPresenter : public Presenter {
 public:
  explicit CanvasPresenter(Picture target) : target_(target) {}
  bool begin() override { return true; }
  void present(const Raster& raster, RowSpan changed) override {
    showPicture(target_, raster, Raster::kHeight, changed);
  }
  // The page keeps the picture: the end of plot mode is the end of the run.
  void end() override {}

 private:
  Picture target_;
};

}  // namespace gridlevs::page
