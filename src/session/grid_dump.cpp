/*
 * Turns a grid into text and puts it on a stream, with failures reported as a line on the error
 * stream and a return value of 1. The whole text is built in memory before a byte is written, so a
 * load that fails halfway leaves the output empty. Only after a complete load does the text go to
 * writeWhole, whose result becomes that of the dump.
 */
#include "session/grid_dump.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "base/host_error.h"
#include "base/run_time_error.h"
#include "base/visible_text.h"
#include "files/file_table.h"
#include "grid/grid.h"
#include "session/frame.h"
#include "session/load_hint.h"
#include "session/startup_dialogue.h"

namespace gridlevs {
namespace {

// Nine significant digits are enough to read a float back as the same value. The longest forms,
// such as -1.17549435e-38, take 15 characters, well within the buffer.
void appendValue(std::string& out, float value, bool first) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  if (!first) out += ' ';
  out.append(text, static_cast<std::size_t>(length));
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
  for (int row = grid.rowBound(); row >= 0; --row) {
    for (int col = 0; col <= grid.columnBound(); ++col) {
      appendValue(out, grid.value(row, col), col == 0);
    }
    out += '\n';
  }
  return out;
}

int runDump(const DumpFiles& dump, std::FILE* out, std::FILE* err) {
  std::string text;
  try {
    FileTable files(dump.host);
    text = formatGrid(loadGridFile(dump.name, files));
  } catch (const RunTimeError& error) {
    std::fprintf(err, "%s\n", reportLine(error).c_str());
    const std::optional<std::string> hint =
        loadFailureHint(dump.name, dump.shownName, dump.hintFiles);
    if (hint) std::fprintf(err, "gridlevs: %s\n", hint->c_str());
    return 1;
  } catch (const HostError& error) {
    // The host gave up on the file (a FIFO nothing writes to).
    std::fprintf(err, "gridlevs: %s: %s\n", visibleText(dump.shownName).c_str(),
                 error.message().c_str());
    return 1;
  }
  return writeWhole(text, out, err);
}

int writeWhole(std::string_view text, std::FILE* out, std::FILE* err) {
  // Cleared first so that a failure which sets no errno is reported as EIO and not with a stale
  // reason.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Buffered bytes may meet a full disk only at the flush, so a complete fwrite alone does not
  // prove success.
  if (written && std::fflush(out) == 0 && !std::ferror(out)) return 0;
  const int reason = errno != 0 ? errno : EIO;
  std::fprintf(err, "gridlevs: cannot write standard output: %s\n", std::strerror(reason));
  return 1;
}

}  // namespace gridlevs
