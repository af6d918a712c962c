// The one failure of the program: a numbered run-time error raised anywhere, caught once by the
// frame, which writes the report and ends the run.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "base/source_location.h"

namespace gridlevs {

// Two 16-bit values that identify the place that raised an error, the same in every build: a
// hash of the source file's name relative to the source tree, and the source line.
struct ErrorLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  friend bool operator==(const ErrorLocation&, const ErrorLocation&) = default;
};

ErrorLocation locationOf(const SourceLocation& where);

// The text the report shows for an error number; "Unprintable error" for a number without one.
std::string_view errorText(int number);

class RunTimeError : public std::exception {
 public:
  RunTimeError(int number, ErrorLocation location);

  int number() const { return number_; }
  ErrorLocation location() const { return location_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  int number_;
  ErrorLocation location_;
  std::string text_;
};

// Raises error `number` at the caller's place; never returns.
[[noreturn]] void raiseError(int number, SourceLocation where = SourceLocation::current());

// Thrown by the line editor when the user breaks the run (Ctrl-C, Ctrl-Break). Only the frame
// catches it.
struct BreakRequest {};

// Error numbers raised by the system.
namespace errors {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kInputPastEndOfFile = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace errors

}  // namespace gridlevs
