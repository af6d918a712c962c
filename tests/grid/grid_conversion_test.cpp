// The converter: each text format read into the north-first grid, the reduction to the size
// limit, and the written grid file as the program's own loader reads it.
#include "grid/grid_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "files/file_table.h"
#include "grid/field_reader.h"
#include "grid/grid_loader.h"
#include "support/fake_host_files.h"

namespace gridlevs {
namespace {

// Marks a missing value in the grids below. NaN is unequal even to itself, so vectors that hold it
// cannot be compared with ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The values with NaN written as "NaN", so that missing values compare.
std::string valuesText(const std::vector<double>& values) {
  std::string out;
  for (double v : values) {
    if (!out.empty()) out += ' ';
    // std::to_string writes six decimals, so values that differ by less than that compare as
    // equal; the values in these tests need no more.
    out += std::isnan(v) ? "NaN" : std::to_string(v);
  }
  return out;
}

// Takes the written text through the program's own path of FileTable, FieldReader and loadGrid, so
// text that the converter finds correct but the loader would split differently shows up as wrong
// values.
Grid loadWritten(const std::string& text) {
  testing::FakeHostFiles host;
  host.add("G.CSV", text);
  FileTable files(host);
  files.openForInput("G.CSV", 1);
  FieldReader reader(files, 1);
  return loadGrid(reader);
}

TEST(GridConversion, TextFormatsAreReadNorthRowFirst) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t rows, cols;
    std::vector<double> values;
  };
  // The expected values are in reading order from the north-west corner. The Surfer case gives 2
  // columns and 3 rows, so its last line, 5 and a blanked node, comes first here. The GRASS
  // multiplier turns 3 and -4 into 1.5 and -2. In the second ESRI case the rows follow from NCOLS,
  // not from the line ends.
  const Case cases[] = {
      {"ESRI, LF",
       "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n4 5 6\n",
       2,
       3,
       {1, 2, 3, 4, 5, 6}},
      {"ESRI, CR LF, no-data, values across lines",
       "NCOLS 2\r\nNROWS 2\r\nXLLCENTER 0\r\nYLLCENTER 0\r\nCELLSIZE 5\r\nNODATA_VALUE -9999\r\n"
       "1.5 -9999\r\n-2e1\r\n3\r\n",
       2,
       2,
       {1.5, kNaN, -20, 3}},
      {"ESRI, CR", "ncols 2\rnrows 1\rcellsize 1\r7 8\r", 1, 2, {7, 8}},
      // Surfer grids run from the south row up; blanked nodes are 1.70141e38 and above.
      {"Surfer",
       "DSAA\r\n2 3\r\n0 1\r\n0 2\r\n1 6\r\n1 2\r\n3 4\r\n5 1.70141e38\r\n",
       3,
       2,
       {5, kNaN, 3, 4, 1, 2}},
      // GRASS grids run from the north row down; '*' and the null value are missing values.
      {"GRASS, null value, '*', type",
       "north: 3\nsouth: 0\neast: 2\nwest: 0\nrows: 3\ncols: 2\nnull: -9\ntype: float\n"
       "1.5 -9\n* 4\n5 6\n",
       3,
       2,
       {1.5, kNaN, kNaN, 4, 5, 6}},
      {"GRASS, CR LF, no blank after the colon, multiplier",
       "NORTH:2\r\nSOUTH:0\r\nEAST:2\r\nWEST:0\r\nROWS:1\r\nCOLS:2\r\nmultiplier: 0.5\r\n3 -4\r\n",
       1,
       2,
       {1.5, -2}},
      {"comma, LF", "1,2,3\n4,5,6\n", 2, 3, {1, 2, 3, 4, 5, 6}},
      {"comma, CR, gaps",
       "1,,3\r4,NA,6\rNaN,-,+7\r",
       3,
       3,
       {1, kNaN, 3, 4, kNaN, 6, kNaN, kNaN, 7}},
      {"tab, header row", "a\tb\n1\t2\n3\t4\n", 2, 2, {1, 2, 3, 4}},
      {"semicolon, blanks around", " 1 ; 2 \n 3 ; 4 \n", 2, 2, {1, 2, 3, 4}},
      {"blanks, blank and comment lines",
       "# a DEM\n1   2  3\n\n4 5\t6\n",
       2,
       3,
       {1, 2, 3, 4, 5, 6}},
      // A table written with its row names: an empty first header field, quoted names.
      {"header row and row names",
       "\"\",\"V1\",\"V2\"\r\n\"1\",1,2\r\n\"2\",3,4\r\n",
       2,
       2,
       {1, 2, 3, 4}},
      {"row names without a header", "north,1,2\nsouth,3,4\n", 2, 2, {1, 2, 3, 4}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "1,2\n",
       1,
       2,
       {1, 2}},
  };
  for (const Case& c : cases) {
    // No format is passed in: readTextGrid has to recognise each one from the text alone.
    const SourceGrid grid = readTextGrid(c.text);
    EXPECT_EQ(grid.rows, c.rows) << c.what;
    EXPECT_EQ(grid.cols, c.cols) << c.what;
    EXPECT_EQ(valuesText(grid.values), valuesText(c.values)) << c.what;
  }
}

constexpr const char* kGrass = "north: 2\nsouth: 0\neast: 2\nwest: 0\nrows: 2\ncols: 2\n";

TEST(GridConversion, UnreadableTextSaysWhy) {
  const std::pair<std::string, std::string> cases[] = {
      {"1,2,3\n4,5\n", "line 2 has 2 values, line 1 has 3"},
      {"a,b,c\n1,2,3\n4,5,6\n7,8\n", "line 4 has 2 values, line 2 has 3"},
      // After the values and past the first reading's buffer: still on its own line.
      {"ncols 2\nnrows 1\ncellsize 1\n1 2\n" + std::string(1'500'000, '\n') + "\x01\n",
       "line 1500005 holds the byte"},
      {"1,2\n3,x\n", "line 2, field 2: 'x' is not a number"},
      {"ncols 2\nnrows 2\ncellsize 1\n1 2 3\n", "4 values expected, 3 found"},
      {"ncols 2\ncellsize 1\n1 2\n", "ncols or nrows is missing"},
      {"ncols 2.5\nnrows 1\n1 2\n", "ncols is not a whole number"},
      {"DSAA\n2 2\n0 1\n", "header is incomplete"},
      {"a,b\n", "only a header row"},
      {"\n\n", "no values found"},
      // More values than the header gives: a wrong count, never values dropped.
      {"ncols 2\nnrows 1\ncellsize 1\n1 2\n3 4\n", "line 5: more values than the 2 that"},
      {"DSAA\n2 1\n0 1\n0 1\n1 4\n1 2 3\n", "line 6: more values than the 2 that nx x ny"},
      {"ncols 2\nnrows 1\ncellsize 1\n1,5 2\n", "row 1, column 1: '1,5' is not a number"},
      // GRASS grids: each value read by the same rules, the count exact.
      {std::string(kGrass) + "1 2\n3 x\n",
       "GRASS ASCII grid: row 2, column 2: 'x' is not a number"},
      {std::string(kGrass) + "1 2\ninf 4\n", "row 2, column 1: 'inf' is not a finite number"},
      {std::string(kGrass) + "1,5 2\n3 4\n", "row 1, column 1: '1,5' is not a number"},
      {std::string(kGrass) + "1 2\n3 1e999\n", "'1e999' is beyond the range of double"},
      {std::string(kGrass) + "1 2\n3 5abc\n", "row 2, column 2: '5abc' is not a number"},
      {std::string(kGrass) + "1 2\n3\n", "4 values expected, 3 found"},
      {std::string(kGrass) + "1 2\n3 4 5\n", "line 8: more values than the 4 that rows x cols"},
      {"north: 1\nrows: 2\n1 2\n", "rows or cols is missing"},
      {"north: 1\nrows: 1\ncols: 1\nrows: 1\n1\n", "line 4: 'rows:' gives rows a second time"},
      {"north: 1\nzone: 12\nrows: 1\ncols: 1\n1\n", "line 2: 'zone:' is none of north"},
      {"north: 1\nrows: 1\ncols: 1\ntype: char\n1\n", "the type 'char' is not int"},
      {"north: x\nrows: 1\ncols: 1\n1\n", "line 1: north has no number"},
  };
  for (const auto& [text, message] : cases) {
    try {
      readTextGrid(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const ConversionError& error) {
      EXPECT_NE(error.message().find(message), std::string::npos) << error.message();
    }
  }
  // A format known by its start is refused as that format (the raster library, which reads it
  // too, takes a value it cannot read for 0); a table may still be a format only it knows.
  const std::pair<std::string, bool> known[] = {
      {"ncols 2\nnrows 1\ncellsize 1\n1 inf\n", true},
      {"DSAA\n2 1\n0 1\n0 1\n1 4\n1 x\n", true},
      {"1,1,1,1,1,0\n+\n", true},
      {std::string(kGrass) + "1 2\n3 x\n", true},
      {"1,2\n3,x\n", false},
  };
  // KnownFormatError is also caught as a ConversionError, as the loop above shows with the same
  // GRASS text, so its handler has to stand first; the other way round no case would count as
  // known.
  for (const auto& [text, isKnown] : known) {
    try {
      readTextGrid(text);
      ADD_FAILURE() << "no error for " << text;
    } catch (const KnownFormatError&) {
      EXPECT_TRUE(isKnown) << text;
    } catch (const ConversionError&) {
      EXPECT_FALSE(isKnown) << text;
    }
  }
  EXPECT_TRUE(looksLikeText("ncols 3\r\n\t1 2\n"));
  // The length is given so that the zero byte belongs to the string; without it the text would end
  // after "II*" and hold only printable characters.
  EXPECT_FALSE(looksLikeText(std::string("II*\0", 4)));
}

// Text formats only the raster library reads, which takes a word it cannot read for 0 (or for
// the number it starts with): their values checked by the converter's rules, their count exact.
TEST(GridConversion, RasterLibraryTextIsCheckedValueByValue) {
  const std::string zmap =
      "! a comment\n@GRID FILE, GRID, 4\n   20,  -9999,   ,  2,  1\n  2,  2,  0,  1,  0,  1\n"
      "0.0, 0.0, 0.0\n@\n";
  const std::string isg = "begin_of_head ===\nnrows = 2\nncols = 2\nend_of_head ===\n";
  const std::string gxf = "#POINTS\n2\n#ROWS\n2\n#GRID\n";
  const std::string r = "RDA2\nA\n2\n1\n1\n1026\n1\n4105\n2\ngg\n526\n4\n";
  // Records of fixed width: a USGS DEM of two profiles of two values (1024 characters each), a
  // composite theme grid of 2 x 2 cells (80).
  const auto padded = [](std::string text, std::size_t width) {
    // Rounds the length up to the next multiple of `width`: 156 characters become 1024 and 1
    // becomes 80, while a text that already fills its records is left as it is.
    text.resize((text.size() + width - 1) / width * width, ' ');
    return text;
  };
  const auto dem = [&](const char* first, const char* second) {
    // With 858 blanks before it, the field "     2" ends at character 864 of the first record. In
    // the profile records four fields of six characters and 120 blanks put the first value at
    // character 145. The values are in fields of six as well, so the arguments must keep that
    // width.
    std::string a(858, ' ');
    return padded(a + "     2", 1024) +
           padded("     1     1     2     1" + std::string(120, ' ') + first, 1024) +
           padded("     1     2     2     1" + std::string(120, ' ') + second, 1024);
  };
  const auto ctg = [&](const char* last, int records) {
    // The header fills five records: the sizes, two blank ones, the corner and the title. Cells
    // therefore start at record 6, and `last`, which becomes field 4 of the second cell, is
    // reported in record 7.
    std::string text = padded("         2         0         2    0  200", 80) +
                       std::string(160, ' ') +
                       padded(std::string(40, ' ') + "    500000   4000000", 80) + padded("T", 80);
    // The positions are cell centres 200 apart, the first one 100 east and 100 south of the corner
    // 500000, 4000000. The fifth entry repeats the first, so asking for five records gives row 1,
    // column 1 twice, in record 10.
    const char* cells[] = {" 17  500100 3999900", " 17  500300 3999900", " 17  500100 3999700",
                           " 17  500300 3999700", " 17  500100 3999900"};
    for (int cell = 0; cell < records; ++cell) {
      text += padded(std::string(cells[cell]) + " " + (cell == 1 ? last : "        10") +
                         "         1         2         3         4         5",
                     80);
    }
    return text;
  };
  const std::string xpm =
      "/* XPM */\nstatic char *p[] = {\n\"2 2 2 1\",\n\"a c #000000\", \"b c #ffffff\",\n";
  const char* xpmName = "X11 PixMap Format";
  const char* zmapName = "ZMap Plus Grid";
  const char* isgName = "International Service for the Geoid";
  const char* gxfName = "GeoSoft Grid Exchange Format";
  const char* demName = "USGS Optional ASCII DEM (and CDED)";
  const char* ctgName = "USGS LULC Composite Theme Grid";
  struct Case {
    const char* format;
    std::string text;
    const char* message;  // empty: the values pass
  };
  // The rules differ by format: ZMap refuses a 5 without a decimal point, which ISG and GXF
  // accept, and R takes NaN but not NA. Cutting the theme grid to 700 characters leaves eight
  // records of 80 and 60 characters of the ninth. The valid XPM case has a quoted "x" inside a
  // comment, which must not be taken for a row.
  const Case cases[] = {
      {zmapName, zmap + "   1.00   3.00\n   2.00   -9999.00\n", ""},
      {zmapName, zmap + "   1.00   x\n   2.00   4.00\n", "line 7, field 2: 'x' is not a number"},
      {zmapName, zmap + "   1.00   5\n   2.00   4.00\n", "'5' has no decimal point"},
      {zmapName, zmap + "   1.00   1,5\n   2.00   4.00\n", "'1,5' is not a number"},
      {isgName, isg + "1.0 2.0\n3.0 4.0\n", ""},
      {isgName, isg + "1.0 2.0\n3.0 5abc\n", "line 6, field 2: '5abc' is not a number"},
      {isgName, isg + "1.0 2.0\n3.0 inf\n", "'inf' is not a finite number"},
      {isgName, isg + "1.0 2.0\n3.0 1e999\n", "beyond the range of double"},
      {isgName, isg + "1.0 2.0\n3.0\n", "4 values expected, 3 found"},
      {gxfName, gxf + "1 2\n3 4 5\n", "line 7, field 3: more values than the 4"},
      {gxfName, gxf + "1 2\n3 nan\n", "'nan' is not a finite number"},
      {gxfName, "#POINTS\n2\n1 2\n", "the end of the header is missing"},
      {"R Object Data Store", r + "1\n2.5\nNaN\n-4\n1026\n", ""},
      {"R Object Data Store", r + "1\n0x10\n3\n4\n", "line 14, field 1: '0x10' is not a number"},
      {"R Object Data Store", r + "1\nNA\n3\n4\n", "'NA' (R's missing value) is read as 0"},
      {"R Object Data Store", r + "1\n2\n3\n", "4 values expected, 3 found"},
      {demName, dem("     9     5", "    -1    10"), ""},
      {demName, dem("     9   5ab", "     1     2"),
       "profile 1, value 2: '5ab' is not a whole number"},
      {demName, dem("     9   1.5", "     1     2"), "'1.5' is not a whole number"},
      {demName, dem("     9     5", "     1     2     3"), "profile 2: '3' past its 2 values"},
      {demName, dem("     9      ", "     1     2"), "profile 1, value 2: an empty field"},
      {ctgName, ctg("        20", 4), ""},
      {ctgName, ctg("       5ab", 4), "record 7, field 4: '5ab' is not a whole number"},
      {ctgName, ctg("          ", 4), "record 7, field 4: an empty field"},
      {ctgName, ctg("        20", 3), "4 cells expected, 3 found"},
      {ctgName, ctg("        20", 5), "record 10: row 1, column 1 given a second time"},
      {ctgName, ctg("        20", 4).substr(0, 700), "record 9 is cut short"},
      {xpmName, xpm + "\"ab\",\n/* \"x\" */ \"ba\"\n};\n", ""},
      {xpmName, xpm + "\"ab\",\n\"b~\"\n};\n", "line 6, pixel 2: '~' is not one of its colours"},
      {xpmName, xpm + "\"ab\",\n\"b\"\n};\n", "line 6: a row of 1 pixels, not 2"},
      {xpmName, xpm + "\"ab\",\n\"ba\",\n\"ab\"\n};\n", "line 7: a row past its 2"},
      {xpmName, xpm + "\"ab\"\n};\n", "2 rows expected, 1 found"},
  };
  for (const Case& c : cases) {
    TextSource source(c.text);
    try {
      // The last argument is the number of values the grid should have, 2 x 2 in each of these
      // cases.
      checkRasterText(source, c.format, 4);
      // Reached only when nothing was thrown, so a case that expects a message fails here.
      EXPECT_STREQ(c.message, "") << c.text;
    } catch (const ConversionError& error) {
      // An empty message would be found in whatever text the error has, so the search below cannot
      // notice a valid case that is refused; this check does.
      EXPECT_NE(*c.message, '\0') << error.message();
      EXPECT_NE(error.message().find(c.message), std::string::npos) << error.message();
    }
  }
  // A theme grid whose header claims a million million cells is refused before any table of
  // them is made.
  const std::string fourCells = ctg("        20", 4);
  // The text has nine records, five of them header, so its length alone shows that it holds four
  // cells at most, whatever count is claimed.
  TextSource huge(fourCells);
  try {
    checkRasterText(huge, ctgName, 1'000'000'000'000);
    ADD_FAILURE() << "no error for a million million cells";
  } catch (const ConversionError& error) {
    EXPECT_NE(error.message().find("holds records for at most 4"), std::string::npos)
        << error.message();
  }
  EXPECT_TRUE(checksRasterText(zmapName));
  EXPECT_FALSE(checksRasterText("GeoTIFF"));
}

TEST(GridConversion, LargeGridsKeepTheirProportionsWithinTheLimit) {
  struct Case {
    std::size_t rows, cols, reducedRows, reducedCols;
  };
  // Sizes within 16384 values stay as they are. 300 x 400 has 120000 values, 7.32 times the limit,
  // so each side shrinks by the root of that, about 2.71, and is cut to a whole number: 110 and
  // 147. For 10 x 100000 the same sum would leave a single row; the size keeps 2 rows and gives
  // the columns the rest, 16384 / 2 = 8192.
  const Case cases[] = {
      {128, 128, 128, 128},   {1, 16384, 1, 16384}, {300, 400, 110, 147},
      {4000, 4000, 128, 128}, {129, 128, 128, 127}, {10, 100000, 2, 8192},
      {2, 100000, 2, 8192},   {100000, 2, 8192, 2}, {87, 61, 87, 61},
  };
  for (const Case& c : cases) {
    const GridSize size = reducedSize(c.rows, c.cols);
    EXPECT_EQ(size.rows, c.reducedRows) << c.rows << " x " << c.cols;
    EXPECT_EQ(size.cols, c.reducedCols) << c.rows << " x " << c.cols;
    EXPECT_LE(size.rows * size.cols, kMostGridValues);
  }
}

TEST(GridConversion, BlocksAverageTheirPresentValues) {
  SourceGrid grid{4,
                  4,
                  {1, 3, kNaN, kNaN,  //
                   5, 7, kNaN, kNaN,  //
                   0, 0, 8, kNaN,     //
                   0, 4, kNaN, kNaN},
                  "test"};
  // Each mean is taken over the values present: (1 + 3 + 5 + 7) / 4 = 4 and (0 + 0 + 0 + 4) / 4 =
  // 1, but the last block has only the 8 and stays 8 rather than 2. A block with nothing present
  // remains missing.
  EXPECT_EQ(valuesText(reduceGrid(grid, {2, 2}).values), valuesText({4, kNaN, 1, 8}));
  // Blocks of unequal size when the counts do not divide: rows 0 1 | 2, columns 0 1 | 2.
  SourceGrid odd{3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, "test"};
  // The blocks hold 4, 2, 2 and 1 values: (1 + 2 + 4 + 5) / 4 = 3, (3 + 6) / 2 = 4.5, (7 + 8) / 2
  // = 7.5 and 9 alone. A fixed divisor would get the edge blocks wrong.
  EXPECT_EQ(valuesText(reduceGrid(odd, {2, 2}).values), valuesText({3, 4.5, 7.5, 9}));
}

TEST(GridConversion, WrittenFileLoadsAsTheValuesInSinglePrecision) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> spread(-1e6, 1e6);
  SourceGrid grid{3, 5, {}, "test"};
  // The division by 7 gives doubles that in general have no exact single, so the comparisons below
  // test the rounding as well. The expected values are computed from the grid itself and do not
  // depend on which numbers the library draws.
  for (int i = 0; i < 15; ++i) grid.values.push_back(spread(random) / 7.0);
  grid.values[6] = kNaN;
  // Without a number of levels the values are written unscaled, which is why the header's last two
  // values must be 1 and 0.
  const GridFile file = writeGridFile(grid, std::nullopt);
  EXPECT_NE(file.text.find("\r\n"), std::string::npos);
  EXPECT_EQ(file.text.find('\n'), file.text.find("\r\n") + 1);

  const Grid loaded = loadWritten(file.text);
  const GridHeader& h = loaded.header();
  // Start values far outside the data, which stays within about 143000 of zero, so the first value
  // present replaces both.
  double low = 1e300, high = -1e300;
  for (double v : grid.values) {
    if (!std::isnan(v)) low = std::min(low, v), high = std::max(high, v);
  }
  EXPECT_EQ(h.rows, 3);
  EXPECT_EQ(h.cols, 5);
  EXPECT_EQ(h.levelLow, static_cast<float>(low));
  EXPECT_EQ(h.levelHigh, static_cast<float>(high));
  EXPECT_EQ(h.headerValue5, 1);
  EXPECT_EQ(h.headerValue6, 0);
  for (int i = 0; i < 15; ++i) {
    // The first value written is the top row's: row index rows - 1.
    const float v = loaded.value(2 - i / 5, i % 5);
    if (i == 6) {
      EXPECT_EQ(v, h.levelLow - 2) << "missing values lie below the lowest level";
    } else {
      EXPECT_EQ(v, static_cast<float>(grid.values[static_cast<std::size_t>(i)])) << i;
    }
  }
}

TEST(GridConversion, LevelsRescaleSoThatAboutThatManyCrossTheData) {
  // 0 ... 1: a step of 2 crosses nothing; 0 ... 5000: 2501 levels fill the map.
  for (const double high : {1.0, 5000.0}) {
    // The missing value takes no part in the range, which is 0 to `high` in both passes.
    SourceGrid grid{2, 2, {0, high / 4, high, kNaN}, "test"};
    const Grid loaded = loadWritten(writeGridFile(grid, 5).text);
    const GridHeader& h = loaded.header();
    EXPECT_EQ(h.levelLow, 1);
    EXPECT_EQ(h.levelHigh, 9);  // levels 1, 3, 5, 7, 9 inside 0 ... 10
    // Five levels with a step of 2 span 10, so the scale is a tenth of the range: for 5000 it is
    // 500, and the value 1250 is written as 2.5. The written numbers are therefore the same in
    // both passes, and only this scale differs.
    EXPECT_EQ(h.headerValue5, static_cast<float>(high / 10));
    EXPECT_EQ(h.headerValue6, 0);
    EXPECT_EQ(loaded.value(1, 0), 0);
    EXPECT_EQ(loaded.value(1, 1), 2.5f);
    EXPECT_EQ(loaded.value(0, 0), 10);
    EXPECT_EQ(loaded.value(0, 1), -1);  // missing: below level 1
    // value = scale x written + offset
    EXPECT_FLOAT_EQ(h.headerValue5 * loaded.value(1, 1) + h.headerValue6, high / 4);
  }
  // Two levels span 2 x 2 = 4, just the width of 100 to 104, so the scale is 1 and only the offset
  // of 100 is left to move the data to 0.
  SourceGrid offset{1, 2, {100, 104}, "test"};
  const GridFile file = writeGridFile(offset, 2);
  const Grid loaded = loadWritten(file.text);
  EXPECT_EQ(loaded.header().headerValue5, 1);
  EXPECT_EQ(loaded.header().headerValue6, 100);
  // One row: written, with a warning that the map cannot be drawn.
  EXPECT_NE(file.summary.back().find("Division by zero"), std::string::npos);
}

TEST(GridConversion, UnwritableGridsSayWhy) {
  // 1e39 is a valid double but beyond the largest single, about 3.4e38, so the message points to
  // rescaling; an infinite value is refused with a message of its own. The last grid is one value
  // over the limit: writeGridFile refuses it and does not reduce it, so reduceGrid has to come
  // first.
  const std::pair<SourceGrid, std::string> cases[] = {
      {{1, 2, {kNaN, kNaN}, "t"}, "every value is missing"},
      {{1, 2, {1, 1e39}, "t"}, "--levels=N rescales"},
      {{1, 2, {1, std::numeric_limits<double>::infinity()}, "t"}, "infinite"},
      {{1, 16385, std::vector<double>(16385, 1.0), "t"}, "more than 16384"},
  };
  for (const auto& [grid, message] : cases) {
    try {
      writeGridFile(grid, std::nullopt);
      ADD_FAILURE() << "no error for " << message;
    } catch (const ConversionError& error) {
      EXPECT_NE(error.message().find(message), std::string::npos) << error.message();
    }
  }
}

}  // namespace
}  // namespace gridlevs
