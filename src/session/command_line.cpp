/*
 * Turns the argument list into a CommandLine or throws UsageError with a message for the user, and
 * composes the help text. parseCommandLine works in two stages: a getopt_long loop checks each
 * option's value by itself and records what was given, then the checks after the loop judge the
 * combinations, so these don't depend on the order of the options. One table, kOptions, serves the
 * scan, the naming of options in messages and the explanation of a refused one. The scan's state
 * lives in C library globals, so parsing is done under a lock.
 */
#include "session/command_line.h"

#include <getopt.h>

#include <charconv>
#include <mutex>

#include "session/typed_answers.h"

namespace gridlevs {
namespace {

// Codes without a short form start at 256, above the character values getopt_long returns for
// short options and for its own ':' and '?' results, so the two kinds cannot be confused.
enum OptionCode : int {
  kHelpCode = 'h',
  kVersionCode = 'V',
  kScreenCode = 256,
  kSnapshotCode,
  kDumpCode,
  kBatchCode,
  kConvertCode,
  kLevelsCode,
  kMapOnlyCode,
  kFormatCode,
};

// The null third member makes getopt_long return the code itself. The all-null last entry ends the
// table for getopt_long, and the loops here skip it by its null name. A new option also needs a
// code above and a branch in parseCommandLine: a case in the switch if it takes a value, a test
// before the value is read if it takes none.
constexpr option kOptions[] = {
    {"screen", required_argument, nullptr, kScreenCode},
    {"snapshot", required_argument, nullptr, kSnapshotCode},
    {"dump", required_argument, nullptr, kDumpCode},
    {"batch", required_argument, nullptr, kBatchCode},
    {"convert", required_argument, nullptr, kConvertCode},
    {"levels", required_argument, nullptr, kLevelsCode},
    {"map-only", no_argument, nullptr, kMapOnlyCode},
    {"format", required_argument, nullptr, kFormatCode},
    {"help", no_argument, nullptr, kHelpCode},
    {"version", no_argument, nullptr, kVersionCode},
    {nullptr, 0, nullptr, 0},
};

std::string longName(int code) {
  for (const option& o : kOptions) {
    if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
  }
  return "-" + std::string(1, static_cast<char>(code));
}

// The names are gathered while searching, so the list is complete exactly when no mode matched and
// the message needs it.
ScreenMode parseScreenMode(std::string_view value) {
  std::string names;
  for (const auto& [name, mode] : kScreenModes) {
    if (name == value) return mode;
    if (!names.empty()) names += ", ";
    names += name;
  }
  throw UsageError{"unknown screen mode '" + std::string(value) + "' (use " + names + ")"};
}

int parseLevels(std::string_view value) {
  int levels = 0;
  const auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), levels);
  // from_chars stops at the first character it cannot use and reports overflow in `failed`, so the
  // end must be checked too: "12x" parses as 12 but is refused. "-3" parses whole and fails the
  // range, and "+5" is refused because from_chars takes no plus sign.
  if (failed != std::errc() || end != value.data() + value.size() || levels < 1 ||
      levels > kMostLevels) {
    throw UsageError{"--levels takes a whole number from 1 to " + std::to_string(kMostLevels) +
                     ", not '" + std::string(value) + "'"};
  }
  return levels;
}

PictureFormat parseFormat(std::string_view value) {
  if (value == "png") return PictureFormat::kPng;
  if (value == "svg") return PictureFormat::kSvg;
  throw UsageError{"unknown picture format '" + std::string(value) + "' (use png or svg)"};
}

// Why getopt_long refused `argument` (an unknown, ambiguous or misused option).
std::string refusal(std::string_view argument) {
  if (!argument.starts_with("--")) return "unknown option '" + std::string(argument) + "'";
  std::string_view name = argument.substr(2);
  const bool valueGiven = name.find('=') != std::string_view::npos;
  // Cuts off "=value", so that "--map=1" is looked up as "map".
  name = name.substr(0, name.find('='));
  std::vector<const option*> matches;
  for (const option& o : kOptions) {
    if (o.name == nullptr) continue;
    if (std::string_view(o.name) == name) {
      // An exact name wins over longer names that begin with it, as in getopt_long, and drops the
      // prefix matches found so far.
      matches = {&o};
      break;
    }
    if (std::string_view(o.name).starts_with(name)) matches.push_back(&o);
  }
  // For example "--s" fits both screen and snapshot, and the message lists the two.
  if (matches.size() > 1) {
    std::string names;
    for (const option* o : matches)
      names += std::string(names.empty() ? "" : ", ") + "--" + o->name;
    return "option '--" + std::string(name) + "' is ambiguous (" + names + ")";
  }
  if (matches.size() == 1 && valueGiven && matches[0]->has_arg == no_argument) {
    return "option '--" + std::string(matches[0]->name) + "' takes no value";
  }
  return "unknown option '" + std::string(argument) + "'";
}

void requireNoFiles(const std::vector<std::string>& files, std::string_view option) {
  if (!files.empty()) {
    throw UsageError{"unexpected argument '" + files.front() + "' with " + std::string(option)};
  }
}

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
  // getopt_long keeps its place in globals of the C library.
  static std::mutex parsing;
  // Held until the return, because optarg, optind and optopt are read throughout the scan.
  const std::lock_guard lock(parsing);

  // getopt_long needs writable, null-terminated strings, which a string_view does not promise,
  // hence the copies. The first entry stands for the program name, which the scan skips.
  std::vector<std::string> texts{"gridlevs"};
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into `texts`, which must not grow or change from here on. getopt_long
  // reorders only the pointers.
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(texts.size());

  CommandLine line;
  bool screenGiven = false;
  bool dumpGiven = false;
  bool batchGiven = false;
  bool convertGiven = false;
  std::optional<PictureFormat> format;
  optind = 0;  // a full restart of getopt's scan
  // Keeps getopt_long from printing its own messages; errors leave here as UsageError.
  opterr = 0;
  for (;;) {
    // The leading ':' in the short options makes a missing value come back as ':' instead of '?',
    // so the two get different messages.
    const int code = getopt_long(argc, argv.data(), ":hV", kOptions, nullptr);
    if (code == -1) break;
    if (code == ':') throw UsageError{"option '" + longName(optopt) + "' needs a value"};
    if (code == '?') throw UsageError{refusal(argv[optind - 1])};
    // Help and version end the scan at once, so what follows them is not checked, while a mistake
    // before them is still reported: "--levels=0 --help" throws, "--help --levels=0" shows the
    // help.
    if (code == kHelpCode) {
      line.action = ProgramAction::kHelp;
      return line;
    }
    if (code == kVersionCode) {
      line.action = ProgramAction::kVersion;
      return line;
    }
    // Must come before the value is read: optarg is null for an option without one, and a
    // string_view cannot be made from a null pointer.
    if (code == kMapOnlyCode) {
      line.picture.mapOnly = true;
      continue;
    }
    // A value given as the next argument that is itself an option: the value was left out.
    const std::string_view value = optarg;
    // Compares pointers, not text: a value from the next argument is that argument itself, while
    // one after '=' starts inside its argument. So "--dump --batch=x" is refused, "--dump=--x" is
    // accepted, and "--dump -" still means standard input.
    const bool separate = optind >= 2 && argv[optind - 1] == optarg;
    if (value.empty() || (separate && value.starts_with("--"))) {
      throw UsageError{"option '" + longName(code) + "' needs a value"};
    }
    switch (code) {
      case kScreenCode:
        line.screen = parseScreenMode(value);
        screenGiven = true;
        break;
      case kSnapshotCode:
        line.snapshotFile = std::string(value);
        break;
      case kDumpCode:
        line.dumpFile = std::string(value);
        dumpGiven = true;
        break;
      case kBatchCode:
        line.batchFolder = std::string(value);
        batchGiven = true;
        break;
      case kConvertCode:
        line.convertSource = std::string(value);
        convertGiven = true;
        break;
      case kLevelsCode:
        line.levels = parseLevels(value);
        break;
      case kFormatCode:
        format = parseFormat(value);
        break;
      default:
        throw UsageError{refusal(argv[optind - 1])};
    }
  }
  // getopt_long has moved the file names, wherever they stood, behind the options.
  while (optind < argc) line.files.emplace_back(argv[optind++]);

  // Counts kinds of action, not uses: a repeated --dump counts once, and its last value stands.
  const int actions = int{dumpGiven} + int{batchGiven} + int{convertGiven};
  if (actions > 1) throw UsageError{"--dump, --batch and --convert are used one at a time"};
  if (line.levels && !convertGiven) throw UsageError{"--levels belongs to --convert"};
  if (line.picture.mapOnly && !batchGiven && !line.snapshotFile) {
    throw UsageError{"--map-only belongs to --snapshot or --batch"};
  }
  // The format is held apart from line.picture until here so that an explicit --format=png is
  // noticed although it names the batch's default.
  if (format && !batchGiven) {
    throw UsageError{
        "--format belongs to --batch (a snapshot's format is its name's: .png or .svg)"};
  }
  if (format) line.picture.format = *format;
  if (dumpGiven) {
    // screenGiven is tested instead of line.screen, since --screen=auto leaves the same value as
    // no option at all.
    if (screenGiven || line.snapshotFile) {
      throw UsageError{"--dump draws nothing: it cannot be combined with --screen or --snapshot"};
    }
    requireNoFiles(line.files, "--dump");
    line.action = ProgramAction::kDump;
    return line;
  }
  if (batchGiven) {
    if (screenGiven || line.snapshotFile) {
      throw UsageError{
          "--batch writes its own pictures: it cannot be combined with --screen or "
          "--snapshot"};
    }
    if (line.files.empty()) throw UsageError{"--batch needs at least one grid file"};
    line.action = ProgramAction::kBatch;
    return line;
  }
  if (convertGiven) {
    if (screenGiven || line.snapshotFile) {
      throw UsageError{
          "--convert draws nothing: it cannot be combined with --screen or "
          "--snapshot"};
    }
    // An empty name counts as missing; "-" passes, as getopt_long treats a lone dash as an
    // ordinary argument.
    if (line.files.size() != 1 || line.files.front().empty()) {
      throw UsageError{
          "--convert=SOURCE needs one destination file (DEST.CSV, or - for "
          "standard output)"};
    }
    // The destination arrives as a file argument and is moved to its own field, leaving `files`
    // filled only for a batch.
    line.convertDestination = line.files.front();
    line.files.clear();
    line.action = ProgramAction::kConvert;
    return line;
  }
  // From here on no other action was chosen, so `action` keeps its default, kRun. The snapshot's
  // extension decides the format, and a name without a known one is refused before anything is
  // drawn.
  if (line.snapshotFile) {
    const std::optional<PictureFormat> named = pictureFormatOf(*line.snapshotFile);
    if (!named) {
      throw UsageError{"the snapshot '" + *line.snapshotFile +
                       "' must be named .png (the screen as a PNG picture) or .svg (as vectors)"};
    }
    line.picture.format = *named;
  }
  if (line.files.size() > 1) {
    throw UsageError{"unexpected argument '" + line.files[1] +
                     "' (one grid file is the first answer; see --batch for many)"};
  }
  if (!line.files.empty()) {
    // The name is replayed as typed input at the prompt, so it must consist of what typeableAnswer
    // accepts.
    if (!typeableAnswer(line.files.front())) {
      throw UsageError{"the grid file's name holds a control character: it cannot be typed"};
    }
    line.firstAnswer = line.files.front();
    line.files.clear();
  }
  return line;
}

std::string usageText() {
  std::string modes;
  for (const auto& [name, mode] : kScreenModes) {
    // The " or " goes before kNone wherever it stands, so the list reads properly only while kNone
    // is the last of kScreenModes.
    modes += std::string(modes.empty()               ? ""
                         : mode == ScreenMode::kNone ? " or "
                                                     : ", ") +
             std::string(name) + (mode == ScreenMode::kAuto ? " (default)" : "");
  }
  // The upper limit of --levels is written out in this text, so a change of kMostLevels has to be
  // repeated here.
  return "Usage: gridlevs [--screen=MODE] [--snapshot=FILE.png|FILE.svg [--map-only]] [FILE]\n"
         "       gridlevs --dump=FILE\n"
         "       gridlevs --batch=DIR [--format=png|svg] [--map-only] FILE...\n"
         "       gridlevs --convert=SOURCE [--levels=N] DEST.CSV\n"
         "       gridlevs --help | --version\n"
         "\n"
         "Asks for a grid file and draws it as a contour map on a 640x480, 16-colour screen.\n"
         "FILE, when given, is the first answer, shown as if typed.\n"
         "\n"
         "  --screen=MODE        where the map is shown:\n"
         "                       " +
         modes +
         "\n"
         "  --snapshot=FILE.png  also write the 640x480 picture to FILE.png whenever the\n"
         "                       program waits for an answer over the map, and at the end\n"
         "                       (exit status 1 if it cannot be written); FILE.svg\n"
         "                       writes the same picture as vectors\n"
         "  --map-only           with --snapshot or --batch: the map alone, without the\n"
         "                       console's text\n"
         "  --dump=FILE          read FILE as the program would and print its header and\n"
         "                       values; draws nothing (- reads standard input; exit\n"
         "                       status 1 if it cannot be read)\n"
         "  --batch=DIR          draw each FILE as a user answering its name and E would\n"
         "                       see it, into DIR/NAME.png, several at once; one line\n"
         "                       per file; exit status 1 if any failed\n"
         "  --format=png|svg     with --batch: DIR/NAME.png (default) or DIR/NAME.svg\n"
         "  --convert=SOURCE     write the grid in SOURCE (ESRI, GRASS or Surfer ASCII,\n"
         "                       CSV/TSV/blank-separated numbers, or a raster GDAL reads)\n"
         "                       as a grid file DEST.CSV (- for standard input or output)\n"
         "  --levels=N           with --convert: rescale the values so that about N\n"
         "                       contour levels cross the data (N from 1 to 10000)\n"
         "  -h, --help           show this text\n"
         "  -V, --version        show the version\n"
         "\n"
         "Options take their value after '=' or as the next argument and may be shortened\n"
         "to any unique prefix.\n";
}

}  // namespace gridlevs
