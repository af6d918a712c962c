// The loader: the header, the bounds and their errors, the fill order, fractional counts.
#include "grid/grid_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_time_error.h"
#include "files/file_table.h"
#include "grid/field_reader.h"
#include "session/startup_dialogue.h"
#include "support/fake_host_files.h"
#include "support/runtime_error_matchers.h"

namespace gridlevs {
namespace {

Grid load(const std::string& contents) {
  testing::FakeHostFiles host;
  host.add("F", contents);
  FileTable files(host);
  files.openForInput("F", 1);
  FieldReader reader(files, 1);
  return loadGrid(reader);
}

// A header and rows x cols values 1, 2, 3, ... as text.
std::string gridText(int rows, int cols) {
  std::string text = std::to_string(rows) + "," + std::to_string(cols) + ",10,2,7,8\r\n";
  for (int i = 1; i <= rows * cols; ++i) text += std::to_string(i) + (i % cols ? "," : "\r\n");
  return text;
}

TEST(GridLoader, FirstRowOfTheFileIsTheTopRow) {
  const Grid grid = load("3,4,5,1,9,8\r\n0,1,2,3\r\n4,5,6,7\r\n8,9,10,11\r\n");
  const GridHeader& h = grid.header();
  EXPECT_EQ(h.rows, 3);
  EXPECT_EQ(h.cols, 4);
  EXPECT_EQ(h.levelHigh, 5);
  EXPECT_EQ(h.levelLow, 1);
  EXPECT_EQ(h.headerValue5, 9);
  EXPECT_EQ(h.headerValue6, 8);
  ASSERT_EQ(grid.rowBound(), 2);
  ASSERT_EQ(grid.columnBound(), 3);
  for (int row = 0; row <= 2; ++row) {
    for (int col = 0; col <= 3; ++col) EXPECT_EQ(grid.value(row, col), (2 - row) * 4 + col);
  }
}

TEST(GridLoader, TheRestOfTheFileIsNotRead) {
  const Grid grid = load("1,2,0,0,0,0,5,6,1E99,&H10000%,\"x");
  EXPECT_EQ(grid.value(0, 0), 5);
  EXPECT_EQ(grid.value(0, 1), 6);
  EXPECT_EQ(load("1,2,0,0,0,0,5,6\x1A"
                 "1E99")
                .value(0, 1),
            6);
  EXPECT_EQ(load("1,2,0,0,0,0,5,6").value(0, 1), 6);  // no line end after the last number
}

TEST(GridLoader, Errors) {
  EXPECT_RUNTIME_ERROR(load(""), 62);
  EXPECT_RUNTIME_ERROR(load("1,2,3,4,5"), 62);
  EXPECT_RUNTIME_ERROR(load("2,2,0,0,0,0,1,2,3"), 62);
  EXPECT_RUNTIME_ERROR(load("1,2,0,0,0,0,5\x1A"
                            "6"),
                       62);
  EXPECT_RUNTIME_ERROR(load("0,5,0,0,0,0"), 9);
  EXPECT_RUNTIME_ERROR(load("-5,5,0,0,0,0"), 9);
  EXPECT_RUNTIME_ERROR(load("5,0,0,0,0,0"), 9);
  EXPECT_RUNTIME_ERROR(load("0.4,5,0,0,0,0"), 9);  // rows - 1 = -0.6 rounds to -1
  EXPECT_RUNTIME_ERROR(load("128,129,0,0,0,0"), 9);
  EXPECT_RUNTIME_ERROR(load("129,128,0,0,0,0"), 9);
  EXPECT_RUNTIME_ERROR(load("32769,1,0,0,0,0"), 6);
  EXPECT_RUNTIME_ERROR(load("1,32769,0,0,0,0"), 6);
  EXPECT_RUNTIME_ERROR(load("32768.5,1,0,0,0,0"), 6);  // 32767.5 rounds to 32768
  EXPECT_RUNTIME_ERROR(load("0,40000,0,0,0,0"), 6);    // both bounds convert before checks
  EXPECT_RUNTIME_ERROR(load("-32767,1,0,0,0,0"), 9);   // -32768 converts, then is below 0
  EXPECT_RUNTIME_ERROR(load("-32768,1,0,0,0,0"), 6);
  EXPECT_RUNTIME_ERROR(load("1,1,1E39,0,0,0"), 6);
}

TEST(GridLoader, SizeLimits) {
  const Grid grid = load(gridText(128, 128));
  EXPECT_EQ(grid.rowBound(), 127);
  EXPECT_EQ(grid.columnBound(), 127);
  EXPECT_EQ(grid.value(127, 0), 1);
  EXPECT_EQ(grid.value(0, 127), 16384);
  EXPECT_EQ(load(gridText(1, 16384)).value(0, 16383), 16384);
  EXPECT_RUNTIME_ERROR(load(gridText(1, 16385)), 9);
  // The largest bounds: 32768 x 32768 values are 2^32 bytes, which a 32-bit size would count
  // as none at all.
  EXPECT_RUNTIME_ERROR(load("32768,32768,0,0,0,0"), 9);
  EXPECT_RUNTIME_ERROR(load("32768,16385,0,0,0,0"), 9);
  EXPECT_EQ(load("1,1,0,0,0,0,3").value(0, 0), 3);
}

TEST(GridLoader, FractionalCountsStepThroughFractionalRows) {
  // rows 2.5: the row bound is 2 (ties to even); r takes 1.5 and 0.5, stored at rows 2 and 0.
  const Grid grid = load("2.5,2,0,0,0,0,1,2,3,4,99");
  ASSERT_EQ(grid.rowBound(), 2);
  ASSERT_EQ(grid.columnBound(), 1);
  EXPECT_EQ(grid.value(2, 0), 1);
  EXPECT_EQ(grid.value(2, 1), 2);
  EXPECT_EQ(grid.value(1, 0), 0);
  EXPECT_EQ(grid.value(1, 1), 0);
  EXPECT_EQ(grid.value(0, 0), 3);
  EXPECT_EQ(grid.value(0, 1), 4);
  // cols 2.5: the column bound is 2, but c stops at 1 (the limit is 1.5).
  const Grid wide = load("1,2.5,0,0,0,0,1,2,99");
  ASSERT_EQ(wide.columnBound(), 2);
  EXPECT_EQ(wide.value(0, 0), 1);
  EXPECT_EQ(wide.value(0, 1), 2);
  EXPECT_EQ(wide.value(0, 2), 0);
  // rows 3.5: the bound is 2 (2.5 rounds to even), r takes 2.5, 1.5, 0.5: rows 2, 2, 0.
  const Grid odd = load("3.5,1,0,0,0,0,1,2,3");
  EXPECT_EQ(odd.value(2, 0), 2);
  EXPECT_EQ(odd.value(1, 0), 0);
  EXPECT_EQ(odd.value(0, 0), 3);
}

TEST(GridLoader, TheDialoguesLoadUsesTheFirstFreeNumberAndClosesTheFile) {
  testing::FakeHostFiles host;
  host.add("G.CSV", "1,2,0,0,0,0,5,6");
  FileTable files(host);
  const Grid grid = loadGridFile("G.CSV", files);
  EXPECT_EQ(grid.value(0, 1), 6);
  EXPECT_EQ(host.closeCount, 1);
  EXPECT_EQ(files.firstFreeNumber(), 1);
  // A failure leaves the file open for the frame's closing action.
  host.add("SHORT.CSV", "1,2,0,0,0,0,5");
  EXPECT_RUNTIME_ERROR(loadGridFile("SHORT.CSV", files), 62);
  EXPECT_TRUE(files.isOpen(1));
  files.closeAll();
  EXPECT_FALSE(files.isOpen(1));
}

}  // namespace
}  // namespace gridlevs
