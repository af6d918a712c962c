// The --dump path: a grid file read exactly as the start-up dialogue reads it, its header and
// values printed as text, nothing drawn.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace gridlevs {

class HostFiles;
class Grid;

// Line 1 the six header values, then one line per row from the row bound down to row 0 with
// the values of columns 0 ... column bound; each value "%.9g", one blank between.
std::string formatGrid(const Grid& grid);

struct DumpFiles {
  std::string_view name;       // code page 437 bytes, as if typed at the prompt
  std::string_view shownName;  // the name in the host's encoding, for the hint
  HostFiles& host;             // where the grid is read
  HostFiles& hintFiles;        // where a failed file is looked at again: regular files only
};

// Loads `dump.name` and writes the dump to `out`; returns 0. On a RunTimeError writes the
// report line to `err`, then the load hint when there is one, nothing to `out`, and returns 1.
int runDump(const DumpFiles& dump, std::FILE* out, std::FILE* err);

// Writes `text` to `out` and flushes it; returns 0. When the write or the flush fails (a full
// disk, a closed stream, a file size limit), reports why on `err` and returns 1.
int writeWhole(std::string_view text, std::FILE* out, std::FILE* err);

}  // namespace gridlevs
