// Many maps at once: each grid file drawn as a user who answers its name and then E would see
// it, the last picture written as a PNG file, several files at a time, one line per file.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/host_error.h"

namespace gridlevs {

class DrawingObserver;
class HostFiles;
struct Raster;
class TextScreen;

struct BatchFile {
  std::string given;   // the name as given on the command line, for the report lines
  std::string answer;  // the same name as the code page 437 bytes the user would type
};

struct BatchParts {
  // Opens the grid files; used by every run at once. It opens regular files only (anything
  // else is refused as kNotRegular) and never waits.
  HostFiles& host;
  // A text screen that shows nothing, one per run.
  std::function<std::unique_ptr<TextScreen>()> makeTextScreen = {};
  // Writes `raster` as a PNG file at `path`, whole or not at all; throws HostError when it
  // cannot (the file's line is then "picture not written: " and its message).
  std::function<void(const Raster& raster, const std::string& path)> writePicture = {};
  // How many runs at once.
  unsigned workers = 1;
  // Optional, for pictures that need more than the last picture's pixels: one observer per run,
  // told of everything the run draws, and the writer that takes it in place of writePicture.
  std::function<std::unique_ptr<DrawingObserver>()> makeObserver = nullptr;
  std::function<void(const Raster& raster, DrawingObserver& drawn, const std::string& path)>
      writeObservedPicture = nullptr;
  // The pictures' extension.
  std::string pictureExtension = ".png";
  // Makes the folder (and the folders above it) when missing; throws HostError when it cannot
  // be made.
  std::function<void(const std::string& folder)> makeFolder = {};
  // Whether the batch is asked to stop (INT or TERM): 0 when not, else the exit status it ends
  // in. Asked often, from every run at once.
  std::function<int()> stopStatus = {};
  // The path of a given file as the host has it (its letter case on the disk), for the command
  // a hint suggests; the name as given where this is empty.
  std::function<std::string(const std::string& given)> pathOnDisk = {};
  // The same text for two paths that lead to one file, empty where a path leads nowhere: a
  // picture that would replace one of the given files is not drawn. None: not looked at.
  std::function<std::string(const std::string& path)> fileIdentity = {};
};

// What one run ended in: the picture's path, or the reason there is none (the error report,
// with the hint for a file that looks like another format after it).
struct BatchOutcome {
  enum class Kind { kDrawn, kFailed, kNotDrawn };  // kNotDrawn: stopped before it was done
  Kind kind = Kind::kFailed;
  std::string line;
};

// The picture's name for a file given as `given`: the name without its folders (either
// separator) and without its extension, with `extension`; empty when none is left.
std::string pictureName(const std::string& given, const std::string& extension = ".png");

// One file drawn as the program draws it for a user answering `file.answer` and E; the last
// picture of plot mode written to `picturePath`.
BatchOutcome renderBatchFile(const BatchFile& file, const std::string& picturePath,
                             BatchParts& parts);

// Draws every file into `folder`, `parts.workers` at a time; writes one line per file in the
// order given, each as soon as it and every file before it are done: "FILE: PICTURE" on `out`
// or "FILE: REPORT" on `err`; then the summary ("12 drawn, 2 failed") on `err`. Asked to stop,
// it starts no more files, abandons the ones being drawn, and writes the lines of those that
// were done. Returns the stop's status when stopped, else 1 when any file failed or a line
// could not be written, else 0.
int runBatch(const std::string& folder, const std::vector<BatchFile>& files, BatchParts& parts,
             std::FILE* out, std::FILE* err);

}  // namespace gridlevs
