// The window presenter is built as a module of its own (gridlevs-window.so) and loaded only when a
// window is to be opened, so that SDL and the libraries it brings along (X11, Wayland, audio,
// D-Bus) cost nothing at start. This is the table the module hands over to the program.
#pragma once

#include "display/presenter.h"
#include "platform/key_source.h"

namespace gridlevs {

inline constexpr int kWindowModuleVersion = 2;
inline constexpr char kWindowModuleFile[] = "gridlevs-window.so";
inline constexpr char kWindowModuleEntry[] = "gridlevsWindowModule";

struct WindowModule {
  int version = 0;  // kWindowModuleVersion of the module's build
  Presenter* (*create)() = nullptr;
  KeySource* (*keys)(Presenter* window) = nullptr;
  void (*destroy)(Presenter* window) = nullptr;
  // Why the window's begin() failed (empty when it did not).
  const char* (*failure)(Presenter* window) = nullptr;
};

}  // namespace gridlevs

extern "C" const gridlevs::WindowModule* gridlevsWindowModule();
