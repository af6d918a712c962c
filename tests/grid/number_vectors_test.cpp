// Every string of the number vectors (tests/data/number-vectors) loaded through the reader and
// the loader, compared bit for bit with its expected single-precision value or error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/bit_cast.h"
#include "base/run_time_error.h"
#include "files/file_table.h"
#include "grid/field_reader.h"
#include "grid/grid_loader.h"
#include "support/fake_host_files.h"

namespace gridlevs {
namespace {

// The trailing slash matters: readCases and both tests append bare file names to it.
const std::string kCases = GRIDLEVS_SOURCE_DIR "/tests/data/number-vectors/cases/";

// One row of the table: what column `index` of grid row 0 must hold once its file is loaded. A
// file that must fail to load has a single entry whose `expected` starts with "ERROR".
struct Expected {
  int index;
  std::string expected;  // 8 hex digits, or "ERROR n"
  // Used in failure messages only; may be empty.
  std::string text;
};

// Binary mode keeps line ends and control characters as they are in the file. A file that cannot
// be opened gives an empty string.
std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

using CaseTable = std::map<std::string, std::vector<Expected>>;

// expected.tsv by grid file.
CaseTable readCases() {
  std::ifstream table(kCases + "expected.tsv");
  EXPECT_TRUE(table) << "missing " << kCases << "expected.tsv";
  CaseTable byFile;
  std::size_t total = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    // getline yields no cell after a trailing tab, so a row whose sixth cell is empty arrives with
    // five cells. Five are therefore enough, and the text falls back to "".
    if (cells.size() < 5) {
      ADD_FAILURE() << "bad line: " << line;
      continue;
    }
    byFile[cells[0]].push_back({std::stoi(cells[1]), cells[2], cells.size() > 5 ? cells[5] : ""});
    ++total;
  }
  // Without a fixed total, a cut or missing table would let the tests pass on fewer values.
  EXPECT_EQ(total, 3269u);
  return byFile;
}

// Comparing bits tells apart values that compare equal as floats: 0 gives 00000000 and -0 gives
// 80000000. The buffer holds eight digits and the terminator.
std::string hexBits(float value) {
  char bits[9];
  std::snprintf(bits, sizeof bits, "%08X", bitCast<std::uint32_t>(value));
  return bits;
}

TEST(NumberVectors, EveryValueBitForBit) {
  const CaseTable byFile = readCases();

  int failures = 0;
  for (const auto& [name, cases] : byFile) {
    testing::FakeHostFiles host;
    host.add(name, readWhole(kCases + name));
    FileTable files(host);
    files.openForInput(name, 1);
    FieldReader reader(files, 1);
    // An error ends the whole load, so a file can show only one: it counts as an error file when
    // its sole entry says so.
    const bool wantsError = cases.size() == 1 && cases[0].expected.starts_with("ERROR");
    try {
      const Grid grid = loadGrid(reader);
      // ASSERT leaves the test at once, because an "ERROR n" entry has no value to compare.
      ASSERT_FALSE(wantsError) << name << ": loaded, expected " << cases[0].expected;
      for (const Expected& c : cases) {
        const std::string bits = hexBits(grid.value(0, c.index));
        // The count rises only on a mismatch, since && evaluates it last. Mismatches after the
        // 40th are counted but not printed.
        if (c.expected != bits && ++failures <= 40) {
          ADD_FAILURE() << name << "[" << c.index << "] " << c.text << ": got " << bits
                        << ", expected " << c.expected;
        }
      }
    } catch (const RunTimeError& error) {
      const std::string got = "ERROR " + std::to_string(error.number());
      // An unexpected error counts as one failure, however many values the file holds.
      if ((!wantsError || got != cases[0].expected) && ++failures <= 40) {
        ADD_FAILURE() << name << ": " << got << ", expected " << cases[0].expected << " for "
                      << cases[0].text;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

#ifdef GRIDLEVS_BINARY  // builds with the program
// Runs `command` and returns its standard output and exit status.
std::pair<std::string, int> run(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {"", -1};
  std::string out;
  char chunk[4096];
  // Reads to the end of the output before pclose, so the command is never cut off while it is
  // still writing.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  const int status = ::pclose(pipe);
  // A command ended by a signal has no exit status and gives -1, which matches neither the 0 nor
  // the 1 expected below.
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// The same strings through the binary's --dump, whose "%.9g" output is read back as float32.
TEST(NumberVectors, EveryValueThroughTheDump) {
  const CaseTable byFile = readCases();
  int failures = 0;
  for (const auto& [name, cases] : byFile) {
    const std::string file = kCases + name;
    const bool wantsError = cases.size() == 1 && cases[0].expected.starts_with("ERROR");
    // For an error file the error stream joins the output so that its message can be checked;
    // otherwise it is dropped and only the grid is parsed. The single quotes keep a path with
    // spaces in one piece.
    const auto [out, status] =
        run("'" GRIDLEVS_BINARY "' --dump='" + file + "' 2>" + (wantsError ? "&1" : "/dev/null"));
    if (wantsError) {
      // Skips the six characters of "ERROR ": "ERROR 13" leaves "13".
      const std::string text(errorText(std::stoi(cases[0].expected.substr(6))));
      const bool reported = out.starts_with(text + " in module GRIDLEVS at address ");
      if ((status != 1 || !reported) && ++failures <= 40) {
        ADD_FAILURE() << name << ": status " << status << ", output '" << out << "', expected "
                      << cases[0].expected;
      }
      continue;
    }
    std::istringstream lines(out);
    std::string header, row;
    // The first line is the header; the second holds the one row that the indexes refer to.
    std::getline(lines, header);
    std::getline(lines, row);
    ASSERT_EQ(status, 0) << name;
    std::vector<std::string> values;
    std::istringstream cells(row);
    for (std::string cell; cells >> cell;) values.push_back(cell);
    for (const Expected& c : cases) {
      // Nine significant digits are enough to bring any finite float back exactly, so the bits can
      // still be compared. A column the dump lacks becomes "none" and counts as a failure instead
      // of being read past the end.
      const std::string got = c.index < static_cast<int>(values.size())
                                  ? hexBits(std::strtof(values[c.index].c_str(), nullptr))
                                  : "none";
      if (got != c.expected && ++failures <= 40) {
        ADD_FAILURE() << name << "[" << c.index << "] " << c.text << ": got " << got
                      << ", expected " << c.expected;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}
#endif  // GRIDLEVS_BINARY

}  // namespace
}  // namespace gridlevs
