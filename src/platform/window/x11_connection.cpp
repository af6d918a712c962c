// SDL loads Xlib itself (at run time); the handlers are installed through the library it has
// already loaded, so the module needs no link to Xlib of its own.
#include "platform/window/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <csignal>

namespace gridlevs {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
volatile std::sig_atomic_t g_lost = 0;
::Window g_window = 0;

// A broken connection: the window is gone. Xlib calls the exit handler next; ours returns, and
// every later call on the display returns at once.
int onConnectionBroken(::Display*) {
  g_lost = 1;
  return 0;
}

void onConnectionExit(::Display*, void*) {
  g_lost = 1;
}

// A protocol error: about our window (destroyed by someone else) it means the window is lost;
// any other is dropped rather than ending the program.
int onProtocolError(::Display*, ::XErrorEvent* error) {
  if (error->resourceid == g_window &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    g_lost = 1;
  }
  return 0;
}

using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using SetIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
using SetIOErrorExitHandler = void (*)(::Display*, XIOErrorExitHandler, void*);
#endif

}  // namespace

bool watchX11Connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return false;
  auto setError = reinterpret_cast<SetErrorHandler>(::dlsym(xlib, "XSetErrorHandler"));
  auto setIOError = reinterpret_cast<SetIOErrorHandler>(::dlsym(xlib, "XSetIOErrorHandler"));
  // Xlib 1.7 and later; before it, a broken connection always ends the process.
  auto setIOErrorExit =
      reinterpret_cast<SetIOErrorExitHandler>(::dlsym(xlib, "XSetIOErrorExitHandler"));
  if (setError == nullptr || setIOError == nullptr || setIOErrorExit == nullptr) return false;
  g_lost = 0;
  g_window = info.info.x11.window;
  setError(onProtocolError);
  setIOError(onConnectionBroken);
  setIOErrorExit(info.info.x11.display, onConnectionExit, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return true;
#else
  (void)window;
  return false;
#endif
}

void noteX11Event(const SDL_SysWMmsg* message) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& event = message->msg.x11.event;
  if (event.type == DestroyNotify && event.xdestroywindow.window == g_window) g_lost = 1;
#else
  (void)message;
#endif
}

bool x11WindowLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
  return g_lost != 0;
#else
  return false;
#endif
}

}  // namespace gridlevs
