// Every string of the number vectors (tests/data/number-vectors) loaded through the reader and
// the loader, compared bit for bit with its expected single-precision value or error.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_table.h"
#include "grid/field_reader.h"
#include "grid/grid_loader.h"
#include "session/run_time_error.h"
#include "support/fake_host_files.h"

namespace gridlevs {
namespace {

const std::string kCases = GRIDLEVS_SOURCE_DIR "/tests/data/number-vectors/cases/";

struct Expected {
  int index;
  std::string expected;  // 8 hex digits, or "ERROR n"
  std::string text;
};

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(NumberVectors, EveryValueBitForBit) {
  std::ifstream table(kCases + "expected.tsv");
  ASSERT_TRUE(table) << "missing " << kCases << "expected.tsv";
  std::map<std::string, std::vector<Expected>> byFile;
  std::size_t total = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    ASSERT_GE(cells.size(), 5u) << line;
    byFile[cells[0]].push_back({std::stoi(cells[1]), cells[2], cells.size() > 5 ? cells[5] : ""});
    ++total;
  }
  EXPECT_EQ(total, 3269u);

  int failures = 0;
  for (const auto& [name, cases] : byFile) {
    testing::FakeHostFiles host;
    host.add(name, readWhole(kCases + name));
    FileTable files(host);
    files.openForInput(name, 1);
    FieldReader reader(files, 1);
    const bool wantsError = cases.size() == 1 && cases[0].expected.starts_with("ERROR");
    try {
      const Grid grid = loadGrid(reader);
      ASSERT_FALSE(wantsError) << name << ": loaded, expected " << cases[0].expected;
      for (const Expected& c : cases) {
        const float value = grid.value(0, c.index);
        char bits[9];
        std::snprintf(bits, sizeof bits, "%08X", std::bit_cast<std::uint32_t>(value));
        if (c.expected != bits && ++failures <= 40) {
          ADD_FAILURE() << name << "[" << c.index << "] " << c.text << ": got " << bits
                        << ", expected " << c.expected;
        }
      }
    } catch (const RunTimeError& error) {
      const std::string got = "ERROR " + std::to_string(error.number());
      if ((!wantsError || got != cases[0].expected) && ++failures <= 40) {
        ADD_FAILURE() << name << ": " << got << ", expected " << cases[0].expected << " for "
                      << cases[0].text;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace gridlevs
