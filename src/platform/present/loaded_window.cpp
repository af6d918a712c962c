#include "platform/present/loaded_window.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace gridlevs {
namespace {

bool variableSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Where the module may stand: beside the program (a build tree), then in the library folder
// the program was installed with. Only places fixed by the program's own location, never a
// name from the environment or the working directory.
std::vector<std::filesystem::path> modulePlaces() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  const std::filesystem::path folder = program.parent_path();
  std::vector<std::filesystem::path> places{folder / kWindowModuleFile};
#ifdef GRIDLEVS_WINDOW_MODULE_DIR
  places.push_back(folder / GRIDLEVS_WINDOW_MODULE_DIR / kWindowModuleFile);
#endif
  return places;
}

const WindowModule& openModule(const std::string& path) {
  // Never unloaded: SDL may leave threads of its own behind.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    throw HostError(reason != nullptr ? reason : "cannot load " + path);
  }
  using Entry = const WindowModule* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, kWindowModuleEntry));
  const WindowModule* module = entry != nullptr ? entry() : nullptr;
  if (module == nullptr || module->version != kWindowModuleVersion) {
    throw HostError(path + " is not a window module of this version");
  }
  return *module;
}

}  // namespace

const WindowModule& loadWindowModule(const std::string& path) {
  if (!path.empty()) return openModule(path);
  // Tried once per process: the module, or why there is none.
  static std::string lastFailure;
  static const WindowModule* const loaded = []() -> const WindowModule* {
    lastFailure = "the window module (" + std::string(kWindowModuleFile) + ") was not found";
    for (const auto& place : modulePlaces()) {
      std::error_code failed;
      if (!std::filesystem::exists(place, failed)) continue;
      try {
        return &openModule(place.string());
      } catch (const HostError& error) {
        lastFailure = error.message();
        return nullptr;
      }
    }
    return nullptr;
  }();
  if (loaded == nullptr) throw HostError(lastFailure);
  return *loaded;
}

LoadedWindow::~LoadedWindow() {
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
