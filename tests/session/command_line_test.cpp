#include "session/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace gridlevs {
namespace {

CommandLine parse(std::vector<std::string_view> arguments) {
  return parseCommandLine(arguments);
}

std::string usageErrorOf(std::vector<std::string_view> arguments) {
  try {
    parseCommandLine(arguments);
  } catch (const UsageError& error) {
    return error.message;
  }
  return "";
}

TEST(CommandLineTest, NoArgumentsRunTheInteractiveProgram) {
  const CommandLine line = parse({});
  EXPECT_EQ(line.action, ProgramAction::kRun);
  EXPECT_EQ(line.screen, ScreenMode::kAuto);
  EXPECT_FALSE(line.snapshotFile);
}

TEST(CommandLineTest, OptionsAreRead) {
  const CommandLine line = parse({"--screen=none", "--snapshot=out.png"});
  EXPECT_EQ(line.action, ProgramAction::kRun);
  EXPECT_EQ(line.screen, ScreenMode::kNone);
  EXPECT_EQ(line.snapshotFile, "out.png");

  const std::pair<std::string_view, ScreenMode> modes[] = {
      {"--screen=auto", ScreenMode::kAuto},     {"--screen=kitty", ScreenMode::kKitty},
      {"--screen=sixel", ScreenMode::kSixel},   {"--screen=symbols", ScreenMode::kSymbols},
      {"--screen=window", ScreenMode::kWindow}, {"--screen=none", ScreenMode::kNone},
  };
  for (const auto& [argument, mode] : modes) {
    EXPECT_EQ(parse({argument}).screen, mode) << argument;
    EXPECT_EQ("--screen=" + std::string(screenModeName(mode)), argument);
  }

  const CommandLine dump = parse({"--dump=TEST.CSV"});
  EXPECT_EQ(dump.action, ProgramAction::kDump);
  EXPECT_EQ(dump.dumpFile, "TEST.CSV");
  EXPECT_EQ(parse({"--screen=none", "--help"}).action, ProgramAction::kHelp);
  EXPECT_EQ(parse({"--version"}).action, ProgramAction::kVersion);
}

TEST(CommandLineTest, UnusableCommandLinesSayWhy) {
  EXPECT_NE(usageErrorOf({"--screen=vga"}).find("unknown screen mode 'vga'"), std::string::npos);
  EXPECT_NE(usageErrorOf({"--screen"}).find("unknown option"), std::string::npos);
  EXPECT_NE(usageErrorOf({"--frobnicate"}).find("unknown option"), std::string::npos);
  EXPECT_NE(usageErrorOf({"TEST.CSV"}).find("unexpected argument"), std::string::npos);
  EXPECT_NE(usageErrorOf({"--snapshot="}).find("needs a file name"), std::string::npos);
  EXPECT_NE(usageErrorOf({"--dump="}).find("needs a file name"), std::string::npos);
  EXPECT_NE(usageErrorOf({"--dump=a", "--screen=none"}).find("cannot be combined"),
            std::string::npos);
}

}  // namespace
}  // namespace gridlevs
