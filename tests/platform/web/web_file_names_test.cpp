// The names the page takes for the user's files: those the prompt can reach, and nothing that
// would leave the program's folder.
#include "platform/web/web_file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace gridlevs {
namespace {

TEST(PageFileNames, TakesWhatThePromptCanOpenAndRefusesTheRest) {
  const std::pair<std::string, bool> cases[] = {
      {"TEST.CSV", true},
      {"my grid.csv", true},
      {"\xC3\x84LV.CSV", true},  // Ä, in the code page
      {" LEAD.CSV", true},       // typed in quotes
      {"TRAIL ", true},
      {"README", true},
      {std::string(255, 'A'), true},
      {std::string(256, 'A'), false},        // longer than an answer
      {" " + std::string(254, 'A'), false},  // 255 with its quote
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"a\\b", false},
      {"../TEST.CSV", false},
      {".hidden", false},
      {"a.b.csv", false},
      {"A,B.CSV", false},
      {"WHAT?.CSV", false},
      {"KYBD:", false},
      {"C:X.CSV", false},
      {"TAB\tX", false},
      {"\xE2\x82\xAC.CSV", false},  // €, not in the code page
      {"A\xCC\x88.CSV", false},     // A and a combining diaeresis
      {"\xFF\xFE.CSV", false},      // not UTF-8
  };
  for (const auto& [name, taken] : cases) {
    EXPECT_EQ(!pageFileNameRefusal(name).has_value(), taken) << "'" << name << "'";
  }
  EXPECT_EQ(pageFileNameRefusal("a/b"), "a name with / or \\ is a path, not a file's name");
}

}  // namespace
}  // namespace gridlevs
