#include "platform/web/web_file_names.h"

#include "base/run_time_error.h"
#include "display/answer_rules.h"
#include "display/line_editor.h"
#include "files/file_table.h"
#include "platform/shared/posix_host_files.h"

namespace gridlevs {

std::optional<std::string> pageFileNameRefusal(std::string_view utf8Name) {
  if (utf8Name.empty()) return "it has no name";
  if (utf8Name == "." || utf8Name == "..") return "the name is a folder's";
  if (utf8Name.find_first_of("/\\") != std::string_view::npos) {
    return "a name with / or \\ is a path, not a file's name";
  }
  // The name as typed at the prompt: each character one of the code page's, which stands for
  // it again in the program's folder.
  const std::string typed = cp437NameFromHost(utf8Name);
  if (hostPathFor(typed) != utf8Name) return "it has a character the program cannot type";
  for (const char c : typed) {
    if (static_cast<unsigned char>(c) < 0x20) return "it has a control character";
  }
  switch (FileTable::nameError(typed)) {
    case 0:
      break;
    case errors::kDeviceUnavailable:
      return "the name is a device's";
    default:
      return "the program does not take such a name (at most one dot, not at the start; none of "
             "\" + , : ; < = > [ ] | * ?)";
  }
  // Blanks at either end are kept only inside quotes (the closing one may be left out).
  const bool quoted = typed.front() == ' ' || typed.back() == ' ';
  const std::string answer = quoted ? "\"" + typed : typed;
  if (answer.size() > LineEditor::kMaxLength) return "the name is longer than an answer can be";
  if (applyAnswerRules(answer) != typed) return "the name cannot be typed as an answer";
  return std::nullopt;
}

}  // namespace gridlevs
