// Which names the page takes for the files a user gives it: only those the program can open by
// typing the name at its prompt, so that no file is kept that the dialogue could never reach
// and nothing is put into the program's folder but a file of that folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gridlevs {

// Why the page refuses a file named `utf8Name` (as the browser gives it), in words for the
// page's status line; nothing when the program opens it by that name.
std::optional<std::string> pageFileNameRefusal(std::string_view utf8Name);

}  // namespace gridlevs
