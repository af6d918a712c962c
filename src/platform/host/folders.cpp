/*
 * Creates a folder chain, turning the library's error codes into HostError.
 */
#include "platform/host/folders.h"

#include <filesystem>
#include <system_error>

namespace gridlevs {

void makeFolders(const std::string& path) {
  std::error_code failed;
  std::filesystem::create_directories(path, failed);
  if (failed) throw HostError(failed.message());
  // A failed status query also returns false, so it throws too.
  if (!std::filesystem::is_directory(path, failed)) throw HostError("not a folder");
}

}  // namespace gridlevs
