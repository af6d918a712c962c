// gridlevs in a web page: the program's objects built once and wired to the page, whose script
// hands over the keys and shows the pictures. The grid files are in the program's working
// directory: the samples, and the files the user gives the page.
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "contour/contour_tracer.h"
#include "display/screen_display.h"
#include "platform/shared/posix_host_files.h"
#include "platform/web/web_keyboard.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"
#include "platform/web/web_text_screen.h"
#include "session/load_hint.h"
#include "session/program_run.h"

namespace gridlevs {
namespace {

// The run's keyboard and text screen, for the page's calls while the program waits.
WebKeyboard* theKeyboard = nullptr;
WebTextScreen* theTextScreen = nullptr;
// Where the page writes a keyboard event's key and code, each as NUL-terminated UTF-8.
constexpr int kKeyTextSize = 64;
char keyTexts[2][kKeyTextSize];

int runPage() {
#ifdef __EMSCRIPTEN_PTHREADS__
  // As many threads as the page started for the tracer.
  ContourTracer::setThreadCount(page::tracingThreads());
#endif
  WebTextScreen textScreen;
  textScreen.setShow([](const Raster& picture) {
    page::showPicture(page::Picture::kScreen, picture, WebTextScreen::kPixelRows,
                      {0, WebTextScreen::kPixelRows});
  });
  textScreen.setBeep(page::beep);
  page::CanvasPresenter presenter(page::Picture::kScreen);
  page::CanvasPresenter snapshot(page::Picture::kSnapshot);
  ScreenDisplay screen(textScreen, presenter, &snapshot);

  // Busy, the program lets the page deliver keys every 50 ms: the page stays alive while a
  // large grid is drawn, and two break keys end the drawing.
  WebKeyboard keyboard(
      page::waitForKeys, [&] { page::whileBusy(screen.inPlotMode()); },
      std::chrono::milliseconds(50));
  keyboard.setBeforeWait([&] {
    if (screen.inPlotMode()) {
      screen.beforeInput();
    } else {
      textScreen.flush();
    }
  });
  theKeyboard = &keyboard;
  theTextScreen = &textScreen;

  PosixHostFiles hostFiles;
  const RunOutcome outcome =
      runProgram({.screen = screen,
                  .keyboard = keyboard,
                  .files = hostFiles,
                  .attached = {true, true},
                  .watchFiles = [&](std::function<void()> watch) { hostFiles.setWatch(watch); },
                  .pause = [] { page::pause(150); }});
  // The text screen is not shown again: the page shows the run's final screen, and the hint
  // for a file that failed to load below it.
  if (outcome.failedLoad) {
    PosixHostFiles regularFiles;
    regularFiles.setRegularFilesOnly(true);
    const std::optional<std::string> hint =
        loadFailureHint(*outcome.failedLoad, hostPathFor(*outcome.failedLoad), regularFiles);
    if (hint) page::showHint(*hint);
  }
  theKeyboard = nullptr;
  theTextScreen = nullptr;
  return outcome.status;
}

}  // namespace
}  // namespace gridlevs

extern "C" {

// The page calls these while the program waits (so never through anything that could wait).

// Where gridlevs_page_key finds the event's key (first half) and code (second half).
EMSCRIPTEN_KEEPALIVE char* gridlevs_page_key_texts() {
  return &gridlevs::keyTexts[0][0];
}

// A keyboard event of the page, its key and code written to gridlevs_page_key_texts; returns 1
// when the program takes the key (the page then keeps it from the browser), 0 when it means
// nothing here.
EMSCRIPTEN_KEEPALIVE int gridlevs_page_key(int modifiers) {
  using namespace gridlevs;
  keyTexts[0][kKeyTextSize - 1] = 0;
  keyTexts[1][kKeyTextSize - 1] = 0;
  const std::optional<Key> mapped =
      keyForBrowserKey(keyTexts[0], keyTexts[1], static_cast<unsigned>(modifiers));
  if (!mapped) return 0;
  if (theKeyboard != nullptr) theKeyboard->deliver(*mapped);
  return 1;
}

// The page's Break button: Ctrl-Break, which browsers keep for themselves.
EMSCRIPTEN_KEEPALIVE void gridlevs_page_break() {
  if (gridlevs::theKeyboard != nullptr) gridlevs::theKeyboard->deliver({gridlevs::KeyCode::kBreak});
}

// The code page 437 byte of a text cell (rows and columns from 1), 0 outside the text screen.
EMSCRIPTEN_KEEPALIVE int gridlevs_page_cell(int row, int column) {
  if (gridlevs::theTextScreen == nullptr || row < 1 || row > gridlevs::WebTextScreen::kRows ||
      column < 1 || column > gridlevs::WebTextScreen::kColumns) {
    return 0;
  }
  return gridlevs::theTextScreen->cellCode(row, column);
}

// The 16 colours as red, green, blue bytes.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* gridlevs_page_palette() {
  return &gridlevs::kPalette[0].red;
}
}

int main() {
  const int status = gridlevs::runPage();
  gridlevs::page::finished(status);
  return status;
}
