// Folders on the host's file system.
#pragma once

#include <string>

#include "base/host_error.h"

namespace gridlevs {

// Makes `path` and the folders above it where they are missing; throws HostError when it
// cannot, or when `path` is not a folder.
void makeFolders(const std::string& path);

}  // namespace gridlevs
