/*
 * Asks for a file name on the console and turns the named file into a grid, with errors passing
 * through to the caller as exceptions.
 */
#include "session/startup_dialogue.h"

#include <string>

#include "display/console.h"
#include "files/file_table.h"
#include "grid/field_reader.h"
#include "grid/grid_loader.h"

namespace gridlevs {

Grid loadGridFile(std::string_view name, FileTable& files) {
  const int number = files.firstFreeNumber();
  files.openForInput(name, number);
  FieldReader reader(files, number);
  Grid grid = loadGrid(reader);
  // Skipped when loading throws; runProgram then closes the file through its closeAll action.
  files.closeFile(number);
  return grid;
}

Grid runStartupDialogue(Console& console, FileTable& files, std::string* loadedName) {
  console.printLine(kBanner);
  const std::string name = console.readPromptedLine(kFileNamePrompt);
  if (loadedName != nullptr) *loadedName = name;
  return loadGridFile(name, files);
}

}  // namespace gridlevs
