// The one failure at the program's edge: what the host (a command line, a file, a library, a
// module) cannot do, with a message that says why. Thrown where the failure is found and caught
// once by the entry point that started the work (the options in main, the converter, the batch,
// the snapshot writer, the window), which writes the message in its own line. The core never
// sees it: its one failure is RunTimeError, caught in the frame.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace gridlevs {

class HostError : public std::exception {
 public:
  explicit HostError(std::string message) : message_(std::move(message)) {}

  // Why, without the program's name or the file's: the entry point adds those.
  const std::string& message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Nothing has the name: a name the raster library may still know (NETCDF:vol.nc:temp).
struct NoSuchFile : HostError {
  using HostError::HostError;
};

}  // namespace gridlevs
