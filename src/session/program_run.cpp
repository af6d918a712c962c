/*
 * Builds the objects of one run on the stack, connects them through callbacks that capture them by
 * reference, and lets the frame drive the dialogue and then the plot cycle. Those references hold
 * because the frame finishes before this function returns.
 */
#include "session/program_run.h"

#include "display/console.h"
#include "display/plot_surface.h"
#include "display/screen_display.h"
#include "files/file_table.h"
#include "session/plot_cycle.h"
#include "session/startup_dialogue.h"

namespace gridlevs {

RunOutcome runProgram(RunParts parts) {
  ScreenDisplay& screen = parts.screen;
  Console console(screen, parts.keyboard, parts.transcript);
  PlotSurface surface(screen);
  screen.addModeListener([&] {
    surface.resetSurface();
    console.modeChanged();
  });
  if (parts.watchFiles) parts.watchFiles([&] { console.watchForBreak(); });
  FileTable files(parts.files);

  Frame frame(parts.attached, console, parts.keyboard);
  if (parts.pause) frame.setPause(parts.pause);
  if (parts.keyWaitSkip) frame.setKeyWaitSkip(parts.keyWaitSkip);
  frame.addStartAction([&] { screen.saveStartupDisplay(); });
  frame.addErrorAction([&] { console.abandonInput(); });
  frame.addFileClosingAction([&] { files.closeAll(); });
  frame.addEndAction([&] {
    if (parts.endRun) {
      parts.endRun();
    } else if (screen.displayUsed()) {
      screen.restoreStartupDisplay();
    }
  });
  std::string loading;
  bool loaded = false;
  RunOutcome outcome;
  outcome.status = frame.run([&] {
    const Grid grid = runStartupDialogue(console, files, &loading);
    loaded = true;
    runPlotCycle(
        grid, [&] { screen.enterPlotMode(); }, surface, console);
  });
  outcome.reason = frame.reason();
  // `loading` is filled once a name is answered and `loaded` is set once the grid is complete, so
  // an error before the answer or during plotting names no failed file.
  if (outcome.reason == EndReason::kError && !loaded && !loading.empty()) {
    outcome.failedLoad = loading;
  }
  // The watch refers to the local console, while the host files outlive this call, so it is
  // replaced by an empty one.
  if (parts.watchFiles) parts.watchFiles({});
  return outcome;
}

}  // namespace gridlevs
