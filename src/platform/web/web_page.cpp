/*
 * Carries each request of the program over to the JavaScript object Module.page, through glue
 * functions that Emscripten builds from the script text. Some calls return as soon as the script
 * has run. The waiting ones suspend the C++ stack until a promise settles, so the browser can run
 * its own events meanwhile.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <cstdint>

namespace gridlevs::page {
namespace {

// clang-format off
EM_JS(void, jsShowPicture, (int target, const std::uint8_t* pixels, int height, int first,
                            int last), {
  Module.page.showPicture(target, HEAPU8.subarray(pixels, pixels + 640 * height), height, first,
                          last);
});
EM_JS(void, jsBeep, (), { Module.page.beep(); });
// The await holds the caller here while the page's event loop runs; a plain EM_JS call would
// return without waiting for the promise.
EM_ASYNC_JS(void, jsWaitForKeys, (), { await Module.page.keysArrived(); });
EM_ASYNC_JS(void, jsPause, (int milliseconds), {
  await new Promise((resolve) => setTimeout(resolve, milliseconds));
});
EM_ASYNC_JS(void, jsWhileBusy, (int drawing), { await Module.page.busy(drawing !== 0); });
EM_JS(void, jsFinished, (int status), { Module.page.finished(status); });
EM_JS(void, jsShowHint, (const char* text), { Module.page.showHint(UTF8ToString(text)); });
// clang-format on

}  // namespace

void showPicture(Picture target, const Raster& picture, int height, RowSpan rows) {
  // The script gets a view into the program's memory, one byte a pixel, not a copy. It spans the
  // picture from row 0, so first and last count from the top.
  jsShowPicture(static_cast<int>(target), picture.pixels.data(), height, rows.first, rows.last);
}

void beep() {
  jsBeep();
}

void waitForKeys() {
  jsWaitForKeys();
}

void pause(int milliseconds) {
  jsPause(milliseconds);
}

void whileBusy(bool drawing) {
  jsWhileBusy(drawing ? 1 : 0);
}

void finished(int status) {
  jsFinished(status);
}

void showHint(const std::string& text) {
  jsShowHint(text.c_str());
}

}  // namespace gridlevs::page
