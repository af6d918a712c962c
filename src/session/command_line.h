// The command line: no arguments run the interactive program; the options choose where plot mode
// is shown, ask for PNG snapshots, or dump a grid file instead.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "display/screen_mode.h"

namespace gridlevs {

enum class ProgramAction : std::uint8_t { kRun, kDump, kHelp, kVersion };

struct CommandLine {
  ProgramAction action = ProgramAction::kRun;
  ScreenMode screen = ScreenMode::kAuto;
  std::optional<std::string> snapshotFile;
  std::string dumpFile;
};

// A command line that cannot be used: the message says why (exit status 2).
struct UsageError {
  std::string message;
};

// `arguments` excludes the program name. Throws UsageError.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The --help text.
std::string usageText();

}  // namespace gridlevs
