#include "base/run_time_error.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "base/source_location.h"

namespace gridlevs {
namespace {

TEST(RunTimeErrorTest, EveryNumberHasItsTextOrTheUnprintableOne) {
  const std::pair<int, std::string_view> cases[] = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {24, "Device timeout"},
      {25, "Device fault"},
      {27, "Out of paper"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {62, "Input past end of file"},
      {64, "Bad file name"},
      {68, "Device unavailable"},
      {69, "Communication-buffer overflow"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk-media error"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {2, "Syntax error"},
      {16, "String formula too complex"},
      {74, "Rename across disks"},
      {255, "Unprintable error"},
      // Numbers without a text of their own.
      {1, "Unprintable error"},
      {3, "Unprintable error"},
      {56, "Unprintable error"},
      {77, "Unprintable error"},
      {254, "Unprintable error"},
  };
  for (const auto& [number, text] : cases) {
    EXPECT_EQ(errorText(number), text) << number;
    EXPECT_EQ(RunTimeError(number, {}).what(), text) << number;
  }
}

ErrorLocation raisedAt(int line) {
  try {
    if (line == 1) raiseError(53);
    raiseError(53);
  } catch (const RunTimeError& error) {
    return error.location();
  }
  return {};
}

TEST(RunTimeErrorTest, TheLocationIdentifiesTheRaisingCallSite) {
  EXPECT_EQ(raisedAt(1), raisedAt(1));
  EXPECT_NE(raisedAt(1), raisedAt(2));
}

TEST(RunTimeErrorTest, TheLocationIsTheSameInEveryBuild) {
  // The build names every file relative to the source tree, so that neither the directory it was
  // built in nor the compiler changes the address a report shows.
  const auto here = SourceLocation::current();
  EXPECT_STREQ(here.fileName(), "tests/base/run_time_error_test.cpp");
  EXPECT_EQ(locationOf(here).offset, here.line());
  // The values themselves are fixed by the file's name and the line alone.
  const std::pair<SourceLocation, ErrorLocation> cases[] = {
      {{"src/grid/grid_loader.cpp", 26}, {0xB5B0, 26}},
      {{"src/files/file_table.cpp", 135}, {0x62D4, 135}},
      {{"src\\files\\file_table.cpp", 135}, {0x62D4, 135}},
  };
  for (const auto& [where, location] : cases) {
    EXPECT_EQ(locationOf(where), location) << where.fileName();
  }
}

}  // namespace
}  // namespace gridlevs
