/*
 * Finds and loads the window module, then forwards presenter and key calls to the objects that the
 * module makes. Nothing is loaded until begin() is called with a display named; until the window
 * exists, present(), end() and pump() do nothing. The module is shared by the whole process, while
 * each LoadedWindow has its own window.
 */
#include "platform/present/loaded_window.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/shared/loadable_module.h"

namespace gridlevs {
namespace {

bool variableSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to the empty string counts as unset.
  return value != nullptr && *value != '\0';
}

#ifdef GRIDLEVS_WINDOW_MODULE_DIR
constexpr const char* kInstalledFolder = GRIDLEVS_WINDOW_MODULE_DIR;
#else
constexpr const char* kInstalledFolder = nullptr;
#endif

const WindowModule& openWindowModule(const std::string& path) {
  return openModule<WindowModule>(path, kWindowModuleEntry, kWindowModuleVersion,
                                  "a window module");
}

}  // namespace

const WindowModule& loadWindowModule(const std::string& path) {
  // A given path skips the search and its remembered result.
  if (!path.empty()) return openWindowModule(path);
  // Tried once per process: the module, or why there is none.
  static std::string lastFailure;
  // The static initialiser runs once, so a failure is remembered too: later calls throw the same
  // message without searching again.
  static const WindowModule* const loaded = []() -> const WindowModule* {
    lastFailure = "the window module (" + std::string(kWindowModuleFile) + ") was not found";
    for (const auto& place : modulePlaces(kWindowModuleFile, kInstalledFolder)) {
      std::error_code failed;
      if (!std::filesystem::exists(place, failed)) continue;
      try {
        return &openWindowModule(place.string());
      } catch (const HostError& error) {
        lastFailure = error.message();
        // The first file found decides: if it does not load, the remaining places are not tried.
        return nullptr;
      }
    }
    return nullptr;
  }();
  if (loaded == nullptr) throw HostError(lastFailure);
  return *loaded;
}

LoadedWindow::~LoadedWindow() {
  // The module created the window, so the module destroys it. The keys pointer is only borrowed
  // and is not released here.
  if (window_ != nullptr) module_->destroy(window_);
}

bool LoadedWindow::displayNamed() {
  return variableSet("DISPLAY") || variableSet("WAYLAND_DISPLAY");
}

bool LoadedWindow::begin() {
  if (!displayNamed()) {
    failure_ = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    return false;
  }
  // The window is kept after end(), so a later begin() opens the same one again instead of
  // creating another.
  if (window_ == nullptr) {
    try {
      module_ = &loadWindowModule("");
    } catch (const HostError& error) {
      failure_ = error.message();
      return false;
    }
    window_ = module_->create();
    keys_ = module_->keys(window_);
  }
  if (window_->begin()) return true;
  // The module may leave its failure function null, so a general message stands in.
  failure_ = module_->failure != nullptr ? module_->failure(window_) : "the window did not open";
  return false;
}

void LoadedWindow::present(const Raster& raster, RowSpan changed) {
  if (window_ != nullptr) window_->present(raster, changed);
}

void LoadedWindow::end() {
  if (window_ != nullptr) window_->end();
}

void LoadedWindow::pump(std::deque<Key>& keys) {
  if (keys_ != nullptr) keys_->pump(keys);
}

}  // namespace gridlevs
