// The hint for a file that failed to load: which first bytes give which line, and the name as
// one shell word.
#include "session/load_hint.h"

#include <gtest/gtest.h>

#include <span>

namespace gridlevs {
namespace {

// The length comes from the view, so zero bytes inside the start are passed on too. The default
// name F is what the expected lines show after --convert=.
std::optional<std::string> hintFor(std::string_view start, std::string_view name = "F") {
  return hintForFileStart(
      std::span(reinterpret_cast<const std::uint8_t*>(start.data()), start.size()), name);
}

TEST(LoadHint, FileKindsGiveTheirLine) {
  using namespace std::string_view_literals;
  const std::string convert = ", not a grid file: gridlevs --convert=F NEW.CSV writes it as one";
  // The sv suffix keeps the zero bytes: as a plain literal, the first start would end after its
  // three characters II*. The text kinds show that letter case and leading blanks don't matter,
  // and that xllcorner may come before ncols.
  const std::pair<std::string_view, std::string> cases[] = {
      {"II*\0\x08\0\0\0"sv, "this file looks like a TIFF image" + convert},
      {"MM\0*\0\0\0\x08"sv, "this file looks like a TIFF image" + convert},
      {"CDF\x01\0\0\0\0"sv, "this file looks like a NetCDF file" + convert},
      {"\x89HDF\r\n\x1a\n"sv, "this file looks like an HDF file" + convert},
      {"DSAA\r\n3 3\r\n", "this file looks like a Surfer ASCII grid" + convert},
      {"ncols 4\nnrows 3\n", "this file looks like an ESRI ASCII grid" + convert},
      {"  NCOLS\t4\r\n", "this file looks like an ESRI ASCII grid" + convert},
      {"xllcorner 0\nncols 4\n", "this file looks like an ESRI ASCII grid" + convert},
      {"north: 10\nsouth: 0\n", "this file looks like a GRASS ASCII grid" + convert},
      {"ROWS:3\r\n", "this file looks like a GRASS ASCII grid" + convert},
      {"x,y,z\r\n1,2,3\r\n",
       "this file looks like a table whose first line names its columns" + convert},
      {"\"row\";\"col\"\n",
       "this file looks like a table whose first line names its columns" + convert},
      {"3,3,4,0,0,0\n1,2,3\n",
       "the lines of this file end in LF alone, which joins the numbers around it; grid files "
       "end lines in CR LF: gridlevs --convert=F NEW.CSV writes one"},
  };
  for (const auto& [start, line] : cases) EXPECT_EQ(hintFor(start), line) << start;
}

TEST(LoadHint, GridFilesAndOtherTextGiveNone) {
  // Near misses: ncolsx and rowsx only begin like a keyword, north lacks its colon, and
  // 3,3,4,0,0,0 without a line end can't show which ending the file uses.
  for (std::string_view start : {"3,3,4,0,0,0\r\n1,2\r\n", "", "hello", "ncolsx 4\r\n",
                                 "name only\r\n", "3,3,4,0,0,0", "north 10\r\n", "rowsx: 3\r\n"}) {
    EXPECT_EQ(hintFor(start), std::nullopt) << start;
  }
}

TEST(LoadHint, TheNameIsOneShellWord) {
  // A plain name stays bare, and others get single quotes. An apostrophe closes the quotes, stands
  // escaped and opens them again. Control characters and bytes that are not UTF-8 need the $'...'
  // form, where a backslash is doubled. An empty name becomes '' because the word would vanish
  // otherwise.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"maps/TEST.CSV", "maps/TEST.CSV"},
      {"a b.tif", "'a b.tif'"},
      {"it's", "'it'\\''s'"},
      {"$(rm -rf x)", "'$(rm -rf x)'"},
      {"caf\xC3\xA9.tif", "'caf\xC3\xA9.tif'"},
      {"a\x1b[2Jb", "$'a\\x1B[2Jb'"},
      {"new\nline's\\", "$'new\\x0Aline\\'s\\\\'"},
      {"bad\xFF", "$'bad\\xFF'"},
      {"", "''"},
  };
  for (const auto& [name, word] : cases) EXPECT_EQ(shellWord(name), word) << name;
  // The name passes through the same quoting inside the hint, and the keyword is recognised
  // without a line end.
  EXPECT_EQ(hintFor("ncols 1", "a b.tif"),
            "this file looks like an ESRI ASCII grid, not a grid file: gridlevs "
            "--convert='a b.tif' NEW.CSV writes it as one");
}

}  // namespace
}  // namespace gridlevs
