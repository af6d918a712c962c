// The place in the source where a call was written: its file, as the build names it relative to
// the source tree, and its line. Taken from the compiler's builtins, which every compiler the
// program is built with has, where the standard library's own type is not everywhere yet.
#pragma once

#include <cstdint>

namespace gridlevs {

class SourceLocation {
 public:
  // As a default argument, the place of the call that leaves the argument out.
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          std::uint_least32_t line = __builtin_LINE()) noexcept {
    return SourceLocation(file, line);
  }

  constexpr SourceLocation(const char* file, std::uint_least32_t line) noexcept
      : file_(file), line_(line) {}

  constexpr const char* fileName() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }

 private:
  const char* file_;
  std::uint_least32_t line_;
};

}  // namespace gridlevs
