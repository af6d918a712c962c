/*
 * Prints a grid file as plain text. runDump() loads the file through the dialogue's
 * loadGridFile(), has formatGrid() build the whole text in memory, and hands it to writeWhole(). A
 * load error therefore leaves the output untouched and goes to the error stream, with a hint when
 * the line ends look like the cause.
 */
#include "session/grid_dump.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "base/run_time_error.h"
#include "files/file_table.h"
#include "files/host_file.h"
#include "grid/grid.h"
#include "session/frame.h"
#include "session/startup_dialogue.h"

namespace gridlevs {
namespace {

void appendValue(std::string& out, float value, bool first) {
  char text[32];
  // Nine significant digits are enough to read the same float back.
  const int length = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  if (!first) out += ' ';
  out.append(text, static_cast<std::size_t>(length));
}

// Whether the start of the file has line feeds and no carriage return: lines ended the way
// this program does not read them.
bool endsLinesInLineFeedsOnly(std::string_view name, HostFiles& host) {
  // Opens the file afresh and judges by one read of at most 65536 bytes: "1\n2\n" gives true,
  // "1\r\n2" false, and an empty file false.
  OpenResult opened = host.openForReading(name);
  if (!opened.file) return false;
  std::array<std::uint8_t, 65536> buffer{};
  const ReadResult read = opened.file->read(buffer);
  opened.file->close();
  if (read.failure != ReadFailure::kNone) return false;
  const auto start = buffer.begin();
  const auto end = start + static_cast<std::ptrdiff_t>(read.count);
  return std::find(start, end, '\n') != end && std::find(start, end, '\r') == end;
}

}  // namespace

std::string formatGrid(const Grid& grid) {
  const GridHeader& h = grid.header();
  std::string out;
  int i = 0;
  for (float value : {h.rows, h.cols, h.levelHigh, h.levelLow, h.headerValue5, h.headerValue6}) {
    appendValue(out, value, i++ == 0);
  }
  out += '\n';
  // Rows run downwards: a row bound of 2 prints rows 2, 1, 0.
  for (int row = grid.rowBound(); row >= 0; --row) {
    for (int col = 0; col <= grid.columnBound(); ++col) {
      appendValue(out, grid.value(row, col), col == 0);
    }
    out += '\n';
  }
  return out;
}

int runDump(std::string_view name, HostFiles& host, std::FILE* out, std::FILE* err) {
  std::string text;
  try {
    FileTable files(host);
    text = formatGrid(loadGridFile(name, files));
  } catch (const RunTimeError& error) {
    std::fprintf(err, "%s\n", reportLine(error).c_str());
    if (endsLinesInLineFeedsOnly(name, host)) {
      std::fprintf(err,
                   "gridlevs: the lines of this file end in LF alone, which joins the numbers "
                   "around it; grid files end lines in CR LF: gridlevs --convert=FILE NEW.CSV "
                   "writes one\n");
    }
    return 1;
  }
  return writeWhole(text, out, err);
}

int writeWhole(std::string_view text, std::FILE* out, std::FILE* err) {
  // Cleared so that an older error is not reported as the reason; EIO stands in when the failure
  // sets none.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // The flush is part of the test, since fwrite may only have filled the buffer and a full disk
  // shows up here.
  if (written && std::fflush(out) == 0 && !std::ferror(out)) return 0;
  const int reason = errno != 0 ? errno : EIO;
  std::fprintf(err, "gridlevs: cannot write standard output: %s\n", std::strerror(reason));
  return 1;
}

}  // namespace gridlevs
