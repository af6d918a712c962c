// What to do with a file that failed to load: when its first bytes look like another format, or
// its lines end in LF alone, one line naming the converter with the file's own name. Written
// after the faithful report, never inside it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace gridlevs {

class HostFiles;

// The hint for a file whose first bytes are `head`, named `shownName` (the host's name, as the
// user would type it in a shell); nothing when the bytes look like no other format.
std::optional<std::string> hintForFileStart(std::span<const std::uint8_t> head,
                                            std::string_view shownName);

// The hint for the file a failed load read: `name` is opened through `files` (which should open
// regular files only, so that looking never waits), and its first 64 KB are looked at.
std::optional<std::string> loadFailureHint(std::string_view name, std::string_view shownName,
                                           HostFiles& files);

// `name` as one word of a POSIX shell: unchanged when it holds only characters no shell acts
// on, else in single quotes, or as $'...' with \xHH escapes when it holds control bytes.
std::string shellWord(std::string_view name);

}  // namespace gridlevs
