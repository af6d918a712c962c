// Quoted and unquoted answers, with the cases that are rejected.
#include "display/answer_rules.h"

namespace gridlevs {
namespace {

// Blanks, tabs and line feeds around an answer mean nothing.
std::size_t skipSeparators(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n')) ++at;
  return at;
}

}  // namespace

std::optional<std::string> applyAnswerRules(std::string_view typed) {
  const std::size_t start = skipSeparators(typed, 0);
  if (start == typed.size()) return std::string();

  if (typed[start] == '"') {
    const std::size_t close = typed.find('"', start + 1);
    if (close == std::string_view::npos) return std::string(typed.substr(start + 1));
    if (skipSeparators(typed, close + 1) != typed.size()) return std::nullopt;
    return std::string(typed.substr(start + 1, close - start - 1));
  }

  const std::size_t comma = typed.find(',', start);
  if (comma != std::string_view::npos) return std::nullopt;
  std::string_view answer = typed.substr(start);
  while (!answer.empty() && answer.back() == ' ') answer.remove_suffix(1);
  return std::string(answer);
}

}  // namespace gridlevs
