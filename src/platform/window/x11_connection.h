// The X connection under an SDL window, watched: Xlib's default handlers end the process
// (exit status 1) when the connection breaks (the server ends, the client is killed) or the
// window is destroyed behind the program's back, and the terminal would be left raw. Here
// both only note that the window is lost; the presenter then takes it as a closed window.
#pragma once

struct SDL_Window;
struct SDL_SysWMmsg;

namespace gridlevs {

// Installs the handlers for the X display of `window`, when SDL shows it through X11 (nothing
// otherwise), and asks SDL for the window system's own events. Returns whether it did.
bool watchX11Connection(SDL_Window* window);

// Looks at a window-system event SDL passed on (SDL_SYSWMEVENT): the destruction of the
// window by someone else marks it lost.
void noteX11Event(const SDL_SysWMmsg* message);

// Whether the connection broke or the window was destroyed since the handlers were installed.
bool x11WindowLost();

}  // namespace gridlevs
