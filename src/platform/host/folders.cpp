#include "platform/host/folders.h"

#include <filesystem>
#include <system_error>

namespace gridlevs {

std::string makeFolders(const std::string& path) {
  std::error_code failed;
  std::filesystem::create_directories(path, failed);
  if (failed) return failed.message();
  if (!std::filesystem::is_directory(path, failed)) return "not a folder";
  return {};
}

}  // namespace gridlevs
