// Text from outside the program (a name on the command line, a path) made safe to print in a
// message: what a terminal would act on instead of showing is written as visible characters.
#pragma once

#include <string>
#include <string_view>

namespace gridlevs {

// ESC becomes "\e", the other C0 controls "^@" ... "^_", DEL "^?", a C1 control (U+0080 ..
// U+009F) "\u0080" ... "\u009f", a byte that is no part of valid UTF-8 "\xNN"; a backslash
// becomes "\\" so that none of these can be faked. Everything else is kept as it is.
std::string visibleText(std::string_view text);

}  // namespace gridlevs
