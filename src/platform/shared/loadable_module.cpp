/*
 * Lists the paths where a module may stand, in the order to try them, and calls the entry function
 * of the one opened.
 */
#include "platform/shared/loadable_module.h"

#include <dlfcn.h>

#include <system_error>

namespace gridlevs {

std::vector<std::filesystem::path> modulePlaces(const char* file, const char* installedFolder) {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  // If the program's own location is unknown the list is empty; no other folder is tried.
  if (failed) return {};
  const std::filesystem::path folder = program.parent_path();
  std::vector<std::filesystem::path> places{folder / file};
  if (installedFolder != nullptr) places.push_back(folder / installedFolder / file);
  return places;
}

const void* openModuleEntry(const std::string& path, const char* entry) {
  // RTLD_NOW makes an unresolved symbol fail here, not in a later call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    throw HostError(reason != nullptr ? reason : "cannot load " + path);
  }
  using Entry = const void* (*)();
  auto function = reinterpret_cast<Entry>(::dlsym(handle, entry));
  return function != nullptr ? function() : nullptr;
}

}  // namespace gridlevs
