// Folders on the host's file system.
#pragma once

#include <string>

namespace gridlevs {

// Makes `path` and the folders above it where they are missing; returns why it cannot, empty
// when the folder is there.
std::string makeFolders(const std::string& path);

}  // namespace gridlevs
