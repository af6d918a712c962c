#include "session/command_line.h"

#include <array>
#include <utility>

namespace gridlevs {
namespace {

// The value of "--name=value" when `argument` is that option; nullopt otherwise.
std::optional<std::string_view> optionValue(std::string_view argument, std::string_view name) {
  if (!argument.starts_with(name)) return std::nullopt;
  argument.remove_prefix(name.size());
  if (!argument.starts_with('=')) return std::nullopt;
  return argument.substr(1);
}

ScreenMode parseScreenMode(std::string_view value) {
  for (const auto& [name, mode] : kScreenModes) {
    if (name == value) return mode;
  }
  throw UsageError{"unknown screen mode '" + std::string(value) +
                   "' (use auto, kitty, sixel, symbols, window or none)"};
}

std::string_view requireValue(std::string_view value, std::string_view option) {
  if (value.empty()) throw UsageError{std::string(option) + " needs a file name"};
  return value;
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
  CommandLine line;
  bool screenGiven = false;
  bool dumpGiven = false;
  for (std::string_view argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      line.action = ProgramAction::kHelp;
      return line;
    }
    if (argument == "--version") {
      line.action = ProgramAction::kVersion;
      return line;
    }
    if (auto value = optionValue(argument, "--screen")) {
      line.screen = parseScreenMode(*value);
      screenGiven = true;
    } else if (auto value = optionValue(argument, "--snapshot")) {
      line.snapshotFile = std::string(requireValue(*value, "--snapshot"));
    } else if (auto value = optionValue(argument, "--dump")) {
      line.dumpFile = std::string(requireValue(*value, "--dump"));
      dumpGiven = true;
    } else if (argument.starts_with("-")) {
      throw UsageError{"unknown option '" + std::string(argument) + "'"};
    } else {
      throw UsageError{"unexpected argument '" + std::string(argument) +
                       "' (the grid file is asked for when the program runs; see --dump)"};
    }
  }
  if (dumpGiven) {
    if (screenGiven || line.snapshotFile) {
      throw UsageError{"--dump draws nothing: it cannot be combined with --screen or --snapshot"};
    }
    line.action = ProgramAction::kDump;
  }
  return line;
}

std::string usageText() {
  return "Usage: gridlevs [--screen=MODE] [--snapshot=FILE.png]\n"
         "       gridlevs --dump=FILE\n"
         "       gridlevs --help | --version\n"
         "\n"
         "Asks for a grid file and draws it as a contour map on a 640x480, 16-colour screen.\n"
         "\n"
         "  --screen=MODE        where the map is shown: auto (default), kitty, sixel,\n"
         "                       symbols, window or none\n"
         "  --snapshot=FILE.png  also write the 640x480 picture to FILE.png whenever the\n"
         "                       program waits for an answer over the map, and at the end\n"
         "  --dump=FILE          read FILE as the program would and print its header and\n"
         "                       values; draws nothing (exit status 1 if it cannot be read)\n"
         "  --help               show this text\n"
         "  --version            show the version\n";
}

}  // namespace gridlevs
