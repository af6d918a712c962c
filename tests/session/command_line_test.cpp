/*
 * Checks how parseCommandLine turns a list of arguments into an action with its values, and what
 * it says about a list it cannot use. Accepted lists go through parse and are compared field by
 * field. Refused ones go through usageErrorOf, which turns the thrown UsageError into its text, so
 * that a table can pair arguments with plain strings. The tests share no state.
 */
#include "session/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace gridlevs {
namespace {

// The braces at a call become a vector of views onto string literals, which outlive the parsing. A
// UsageError is not caught here, so a list refused by mistake fails its test through the
// exception.
CommandLine parse(std::vector<std::string_view> arguments) {
  return parseCommandLine(arguments);
}

// Gives an empty string when the list is accepted. No expected message is empty, so an accepted
// list can't pass for a refused one.
std::string usageErrorOf(std::vector<std::string_view> arguments) {
  try {
    parseCommandLine(arguments);
  } catch (const UsageError& error) {
    return error.message();
  }
  return "";
}

TEST(CommandLineTest, NoArgumentsRunTheInteractiveProgram) {
  const CommandLine line = parse({});
  EXPECT_EQ(line.action, ProgramAction::kRun);
  EXPECT_EQ(line.screen, ScreenMode::kAuto);
  // Unset, which differs from set to an empty name: a run without the option must be told apart.
  EXPECT_FALSE(line.snapshotFile);
}

TEST(CommandLineTest, OptionsAreRead) {
  const CommandLine line = parse({"--screen=none", "--snapshot=out.png"});
  EXPECT_EQ(line.action, ProgramAction::kRun);
  EXPECT_EQ(line.screen, ScreenMode::kNone);
  EXPECT_EQ(line.snapshotFile, "out.png");

  // Walked in both directions: the argument must give the mode, and screenModeName must give back
  // the very word that selects it.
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
  // Help is the action even with another option before it.
  EXPECT_EQ(parse({"--screen=none", "--help"}).action, ProgramAction::kHelp);
  EXPECT_EQ(parse({"--version"}).action, ProgramAction::kVersion);
}

TEST(CommandLineTest, ValuesFollowAnEqualsSignOrComeNextAndNamesMayBeShortened) {
  // What a row expects of a plain run: an option not given leaves its field at kAuto or
  // std::nullopt.
  struct Case {
    std::vector<std::string_view> arguments;
    ScreenMode screen;
    std::optional<std::string> snapshot;
    std::optional<std::string> firstAnswer;
  };
  // Two letters are enough in --sn, since --screen parts from --snapshot there. A value after an
  // equals sign may begin with a dash, as -x.png does, and after a bare -- so may the first
  // answer.
  const Case cases[] = {
      {{"--screen=none"}, ScreenMode::kNone, std::nullopt, std::nullopt},
      {{"--screen", "window"}, ScreenMode::kWindow, std::nullopt, std::nullopt},
      {{"--scr=none", "--sn", "a.png"}, ScreenMode::kNone, "a.png", std::nullopt},
      {{"TEST.CSV", "--screen", "none"}, ScreenMode::kNone, std::nullopt, "TEST.CSV"},
      {{"--snapshot=-x.png", "--", "-odd.csv"}, ScreenMode::kAuto, "-x.png", "-odd.csv"},
      {{"samples\\TEST.CSV"}, ScreenMode::kAuto, std::nullopt, "samples\\TEST.CSV"},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse(c.arguments);
    EXPECT_EQ(line.action, ProgramAction::kRun) << c.arguments.front();
    EXPECT_EQ(line.screen, c.screen) << c.arguments.front();
    EXPECT_EQ(line.snapshotFile, c.snapshot) << c.arguments.front();
    EXPECT_EQ(line.firstAnswer, c.firstAnswer) << c.arguments.front();
  }
  EXPECT_EQ(parse({"-h"}).action, ProgramAction::kHelp);
  EXPECT_EQ(parse({"-V"}).action, ProgramAction::kVersion);
  EXPECT_EQ(parse({"--vers"}).action, ProgramAction::kVersion);
  // A lone dash counts as a value, not as an option, so it may follow --dump.
  EXPECT_EQ(parse({"--dump", "-"}).dumpFile, "-");

  // The option takes only the word next to it as its folder. The free arguments on both sides of
  // it become the files, in the order given.
  const CommandLine batch = parse({"a.csv", "--batch", "out", "b.csv", "c.csv"});
  EXPECT_EQ(batch.action, ProgramAction::kBatch);
  EXPECT_EQ(batch.batchFolder, "out");
  EXPECT_EQ(batch.files, (std::vector<std::string>{"a.csv", "b.csv", "c.csv"}));

  // The option's value is the source and the free argument the destination. --lev is short for
  // --levels, and its text arrives as the number 12.
  const CommandLine convert = parse({"--convert", "dem.tif", "DEM.CSV", "--lev=12"});
  EXPECT_EQ(convert.action, ProgramAction::kConvert);
  EXPECT_EQ(convert.convertSource, "dem.tif");
  EXPECT_EQ(convert.convertDestination, "DEM.CSV");
  EXPECT_EQ(convert.levels, 12);
  EXPECT_EQ(parse({"--convert=x.asc", "-"}).convertDestination, "-");
}

TEST(CommandLineTest, PicturesTakeTheirFormatFromTheNameOrFromFormat) {
  // The ending counts in either letter case and is taken after the last dot of the file's own
  // name: a.b/out.Svg is an SVG. A batch has no file name to go by, so it draws PNG unless
  // --format says otherwise.
  const std::pair<std::vector<std::string_view>, PictureChoice> cases[] = {
      {{"--snapshot=out.png"}, {PictureFormat::kPng, false}},
      {{"--snapshot=OUT.PNG"}, {PictureFormat::kPng, false}},
      {{"--snapshot=a.b/out.Svg"}, {PictureFormat::kSvg, false}},
      {{"--snapshot", "out.svg", "--map-only"}, {PictureFormat::kSvg, true}},
      {{"--map", "--snapshot=out.png"}, {PictureFormat::kPng, true}},
      {{"--batch=d", "A"}, {PictureFormat::kPng, false}},
      {{"--batch=d", "--format=svg", "A"}, {PictureFormat::kSvg, false}},
      {{"--batch=d.png", "--format", "png", "--map-only", "A"}, {PictureFormat::kPng, true}},
  };
  for (const auto& [arguments, choice] : cases) {
    EXPECT_EQ(parse(arguments).picture, choice) << arguments.front();
  }
}

TEST(CommandLineTest, UnusableCommandLinesSayWhy) {
  // Each text is a piece of the message, found anywhere in it, so the wording around it may
  // change. --s fits two options and names both; dir.svg/map has its dot in the folder, which
  // gives no format; 7x is refused whole instead of being read as 7.
  const std::pair<std::vector<std::string_view>, std::string_view> cases[] = {
      {{"--screen=vga"}, "unknown screen mode 'vga' (use auto, "},
      {{"--screen"}, "option '--screen' needs a value"},
      {{"--snapshot"}, "option '--snapshot' needs a value"},
      {{"--snapshot="}, "option '--snapshot' needs a value"},
      {{"--snapshot", "--screen=none"}, "option '--snapshot' needs a value"},
      {{"--dump="}, "option '--dump' needs a value"},
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--s=none"}, "option '--s' is ambiguous (--screen, --snapshot)"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"A.CSV", "B.CSV"}, "unexpected argument 'B.CSV'"},
      {{"A\x01.CSV"}, "control character"},
      {{"--dump=a", "--screen=none"}, "cannot be combined"},
      {{"--dump=a", "B.CSV"}, "unexpected argument 'B.CSV'"},
      {{"--batch=out"}, "--batch needs at least one grid file"},
      {{"--batch=out", "--snapshot=x.png", "A"}, "cannot be combined"},
      {{"--convert=a"}, "needs one destination file"},
      {{"--convert=a", "b", "c"}, "needs one destination file"},
      {{"--convert=a", ""}, "needs one destination file"},
      {{"--convert=a", "--dump=b", "c"}, "one at a time"},
      {{"--levels=5", "A.CSV"}, "--levels belongs to --convert"},
      {{"--convert=a", "b", "--levels=0"}, "from 1 to 10000, not '0'"},
      {{"--convert=a", "b", "--levels=7x"}, "not '7x'"},
      {{"--snapshot=map.gif"}, "the snapshot 'map.gif' must be named .png"},
      {{"--snapshot=map"}, "must be named .png"},
      {{"--snapshot=dir.svg/map"}, "must be named .png"},
      {{"--snapshot=/dev/stdout"}, "must be named .png"},
      {{"--map-only"}, "--map-only belongs to --snapshot or --batch"},
      {{"--map-only", "--dump=a"}, "--map-only belongs to --snapshot or --batch"},
      {{"--format=svg", "--snapshot=x.png"}, "--format belongs to --batch"},
      {{"--batch=out", "--format=pdf", "A"}, "unknown picture format 'pdf' (use png or svg)"},
      {{"--map-only=yes", "--snapshot=x.png"}, "option '--map-only' takes no value"},
  };
  for (const auto& [arguments, message] : cases) {
    // The message is built a second time only when the check fails, to show what came instead.
    EXPECT_NE(usageErrorOf(arguments).find(message), std::string::npos)
        << arguments.front() << ": " << usageErrorOf(arguments);
  }
}

}  // namespace
}  // namespace gridlevs
