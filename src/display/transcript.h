// The console's text as a plain stream, for a standard output that is not a terminal: what was
// printed, each prompt, each answer as it stood when it ended, and the line ends; nothing of
// the screen's layout (wrapping, cursor moves, redraws).
#pragma once

#include <cstdint>
#include <span>

namespace gridlevs {

class Transcript {
 public:
  virtual ~Transcript() = default;

  virtual void text(std::span<const std::uint8_t> codes) = 0;
  virtual void lineEnd() = 0;
};

}  // namespace gridlevs
