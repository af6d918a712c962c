// Singles and doubles as text, the same on every target: the shortest text that reads back as
// the same single, and the reading of a decimal number in full.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gridlevs {

// The shortest decimal text that reads back as `value`, written plainly ("12.5", "100") or with
// an exponent ("1e+10", "1.5e-05"), whichever is shorter, plainly on a tie; of several shortest
// digit strings the one nearest the value. "inf", "-inf", "nan" and "-nan" otherwise.
std::string shortestText(float value);

// The whole of `text` read as a decimal number ("12", "-0.5", "1.5e2", "inf", "nan"), correctly
// rounded; nothing when it is not one, or beyond the double range or below it (a value that
// rounds to infinity or to zero).
std::optional<double> readDouble(std::string_view text);

}  // namespace gridlevs
