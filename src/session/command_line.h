// The command line: no arguments run the interactive program; the options choose where plot mode
// is shown, ask for PNG snapshots, give the first answer, dump a grid file, draw many files into
// PNG files at once, or convert a grid from another format.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_error.h"
#include "display/picture_format.h"
#include "display/screen_mode.h"

namespace gridlevs {

enum class ProgramAction : std::uint8_t { kRun, kDump, kBatch, kConvert, kHelp, kVersion };

struct CommandLine {
  ProgramAction action = ProgramAction::kRun;
  ScreenMode screen = ScreenMode::kAuto;
  std::optional<std::string> snapshotFile;
  // kRun with a snapshot, kBatch: what the picture files hold (the snapshot's format is its
  // extension's; a batch's is chosen by --format).
  PictureChoice picture;
  // kRun: the answer to the file-name prompt, typed before the user types anything.
  std::optional<std::string> firstAnswer;
  // kDump: the grid file; "-" is standard input.
  std::string dumpFile;
  // kBatch: the folder the pictures go to, and the grid files.
  std::string batchFolder;
  std::vector<std::string> files;
  // kConvert: the file read and the grid file written ("-" is standard output).
  std::string convertSource;
  std::string convertDestination;
  std::optional<int> levels;
};

// A command line that cannot be used: the message says why (exit status 2).
struct UsageError : HostError {
  using HostError::HostError;
};

inline constexpr int kMostLevels = 10000;

// `arguments` excludes the program name. Options take their value after "=" or as the next
// argument, and may be shortened to any unique prefix. Throws UsageError.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The --help text.
std::string usageText();

}  // namespace gridlevs
