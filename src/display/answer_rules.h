// What a typed answer means: leading blanks skipped, a quoted answer taken as it stands, an
// unquoted one cut at its trailing blanks; a comma or anything after the closing quote
// rejects it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gridlevs {

// The accepted answer, or nothing when the answer is rejected ("Redo from start").
std::optional<std::string> applyAnswerRules(std::string_view typed);

}  // namespace gridlevs
