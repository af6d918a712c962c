// The start-up dialogue: the banner, the file name asked for, and the grid file opened, loaded
// and closed again.
#pragma once

#include <string>
#include <string_view>

#include "grid/grid.h"

namespace gridlevs {

class Console;
class FileTable;

inline constexpr std::string_view kBanner = "SAMPLE DATA IS ' TEST.CSV ' ";
inline constexpr std::string_view kFileNamePrompt = "ENTER FILE NAME ";

// Prints the banner, reads the name, loads the grid from it as the first free file number and
// closes the file. Every failure is a RunTimeError. `loadedName`, when given, receives the
// answer before the file is opened, so that a failed load can be told apart.
Grid runStartupDialogue(Console& console, FileTable& files, std::string* loadedName = nullptr);

// Opens `name` as the first free file number, loads the grid and closes the file: the part of
// the dialogue after the answer, shared with the dump.
Grid loadGridFile(std::string_view name, FileTable& files);

}  // namespace gridlevs
