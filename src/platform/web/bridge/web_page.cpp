#include "platform/web/web_page.h"

#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/web/web_file_names.h"

namespace gridlevs::page {
namespace {

// clang-format off
EM_JS(void, jsShowPicture, (int target, const std::uint8_t* pixels, int height, int first,
                            int last), {
  Module.page.showPicture(target, HEAPU8.subarray(pixels, pixels + 640 * height), height, first,
                          last);
});
EM_JS(void, jsBeep, (), { Module.page.beep(); });
EM_ASYNC_JS(void, jsWaitForKeys, (), { await Module.page.keysArrived(); });
EM_ASYNC_JS(void, jsPause, (int milliseconds), {
  await new Promise((resolve) => setTimeout(resolve, milliseconds));
});
EM_ASYNC_JS(void, jsWhileBusy, (int drawing), { await Module.page.busy(drawing !== 0); });
EM_JS(void, jsFinished, (int status), { Module.page.finished(status); });
EM_JS(void, jsShowHint, (const char* text), { Module.page.showHint(UTF8ToString(text)); });
EM_JS(int, jsTracingThreads, (), { return Module.page.threads; });
// clang-format on

}  // namespace

void showPicture(Picture target, const Raster& picture, int height, RowSpan rows) {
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

int tracingThreads() {
  return jsTracingThreads();
}

}  // namespace gridlevs::page

extern "C" {

// Why the page refuses a file of that name (NUL-terminated UTF-8), NUL-terminated, or null when
// the program can open it by its name. The page calls this while a program waits, or after one
// has ended: it touches nothing of the run.
EMSCRIPTEN_KEEPALIVE const char* gridlevs_page_name_refusal(const char* utf8Name) {
  static std::string refusal;
  const std::optional<std::string> why = gridlevs::pageFileNameRefusal(utf8Name);
  if (!why) return nullptr;
  refusal = *why;
  return refusal.c_str();
}
}
