/*
 * Finds the cursor's cell by writing the query and reading raw input until a well-formed report
 * turns up. The same parser decides when to stop reading and then cuts the report out of the
 * bytes.
 */
#include "platform/terminal/cursor_query.h"

#include <string_view>

#include "platform/host/write_all.h"
#include "platform/terminal/csi.h"
#include "platform/terminal/job_control.h"
#include "platform/terminal/sequences.h"

namespace gridlevs {

std::optional<CellPosition> takeCursorReport(std::string& bytes) {
  for (std::size_t start = bytes.find(kCsi); start != std::string::npos;
       start = bytes.find(kCsi, start + 1)) {
    const std::size_t length = csiLength(bytes, start);
    // ESC [ 12 ; 40 R is 8 bytes long, so the 5 after ESC [ are parsed, giving row 12, column 40.
    if (length == 0 || bytes[start + length - 1] != 'R') continue;
    const CsiParameters p =
        parseCsiParameters(std::string_view(bytes).substr(start + 2, length - 3));
    if (!p.plain() || p.missing || p.values.size() != 2) continue;
    bytes.erase(start, length);
    return CellPosition{p.values[0], p.values[1]};
  }
  return std::nullopt;
}

std::optional<CellPosition> queryCursorPosition(TtyInput& input, int outFd,
                                                std::chrono::milliseconds timeout) {
  waitForForeground(outFd);
  StopHeldBack stopHeld;
  writeAll(outFd, kCursorQuery);
  // The parser erases the report it finds, so it works on a copy here.
  std::string bytes = input.readRawBytes(timeout, [](std::string_view seen) {
    std::string copy(seen);
    return takeCursorReport(copy).has_value();
  });
  std::optional<CellPosition> position = takeCursorReport(bytes);
  input.pushTypeAhead(bytes);
  return position;
}

}  // namespace gridlevs
