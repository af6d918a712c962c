#include "base/visible_text.h"

#include <gtest/gtest.h>

namespace gridlevs {
namespace {

TEST(VisibleText, ControlsAndBrokenBytesAreShownNeverPassedOn) {
  struct Case {
    std::string_view text, shown;
  } cases[] = {
      {"plain name.csv", "plain name.csv"},
      {"--\x1b[2J", "--\\e[2J"},
      {std::string_view("a\0b", 3), "a^@b"},
      {"tab\there\r\n\x07", "tab^Ihere^M^J^G"},
      {"del\x7f", "del^?"},
      {"back\\slash", "back\\\\slash"},
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},  // the 8-bit CSI, in UTF-8
      {"\x9b"
       "31m",
       "\\x9b31m"},  // the same as a lone byte
      {"gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x97\xba",
       "gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x97\xba"},
      {"\xc3", "\\xc3"},                    // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},           // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(visibleText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace gridlevs
