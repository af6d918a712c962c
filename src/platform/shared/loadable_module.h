// A module the program loads when it needs it (the window, the GDAL reader): where it may stand,
// and opening it, checked for the version the program was built with.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/host_error.h"

namespace gridlevs {

// Where a module named `file` may stand: beside the program (a build tree), then in
// `installedFolder` relative to the program's folder (nullptr: nowhere else). Only places fixed
// by the program's own location, never a name from the environment or the working directory.
std::vector<std::filesystem::path> modulePlaces(const char* file, const char* installedFolder);

// Opens the module at `path` (never unloaded: its libraries may leave threads behind) and
// returns what its entry function `entry` gives; throws HostError when it cannot be opened.
const void* openModuleEntry(const std::string& path, const char* entry);

// The module at `path` as a `Module`, whose `version` must be `version`; `kind` names it in
// the message when it is not ("a window module").
template <typename Module>
const Module& openModule(const std::string& path, const char* entry, int version,
                         const char* kind) {
  const auto* module = static_cast<const Module*>(openModuleEntry(path, entry));
  if (module == nullptr || module->version != version) {
    throw HostError(path + " is not " + kind + " of this version");
  }
  return *module;
}

}  // namespace gridlevs
