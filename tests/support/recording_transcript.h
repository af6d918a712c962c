// A transcript for tests: the plain-stream text as one string, "\n" for each line end.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "display/transcript.h"

namespace gridlevs::testing {

class RecordingTranscript : public Transcript {
 public:
  void text(std::span<const std::uint8_t> codes) override {
    recorded.append(codes.begin(), codes.end());
  }
  void lineEnd() override { recorded += '\n'; }

  std::string recorded;
};

}  // namespace gridlevs::testing
