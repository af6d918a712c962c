// What a typed answer means once Enter ends it.
#include "display/answer_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace gridlevs {
namespace {

TEST(AnswerRulesTest, AcceptedAndRejectedAnswers) {
  const std::nullopt_t kRejected = std::nullopt;
  const struct {
    const char* typed;
    std::optional<std::string> answer;
  } cases[] = {
      {"  test.csv  ", "test.csv"},
      {"a,b", kRejected},
      {",", kRejected},
      {"\"a,b\"", "a,b"},
      {"\"a\" b", kRejected},
      {"\"abc", "abc"},  // no closing quote: to the end
      {"\" a, b \"", " a, b "},
      {"\"a\"  \t\n", "a"},
      {"\"\"", ""},
      {" \t\n\"x\"", "x"},
      {"", ""},
      {"   ", ""},
      {" \t\n ", ""},
      {"\t\n x y  ", "x y"},
      {"a\t", "a\t"},  // only blanks are cut at the end
      {"a\"b", "a\"b"},
      {"x\"", "x\""},
      {"\x01z", "\x01z"},
  };
  for (const auto& c : cases) EXPECT_EQ(applyAnswerRules(c.typed), c.answer) << c.typed;
}

}  // namespace
}  // namespace gridlevs
