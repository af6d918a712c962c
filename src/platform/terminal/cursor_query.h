// The question where the terminal's cursor stands, asked at start.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "display/cell_display.h"
#include "platform/terminal/tty_input.h"

namespace gridlevs {

// Asks the terminal where its cursor stands (ESC [ 6 n on `outFd`) and reads the reply
// ESC [ row ; column R from `input`, keeping every other byte as type-ahead. Nothing if no
// reply comes within `timeout`. Asked in the foreground only (job_control.h), with a stop held
// back until the reply is read.
std::optional<CellPosition> queryCursorPosition(
    TtyInput& input, int outFd, std::chrono::milliseconds timeout = std::chrono::milliseconds(200));

// Takes the reply to ESC [ 6 n out of `bytes` (typed keys around it stay), if it is there.
std::optional<CellPosition> takeCursorReport(std::string& bytes);

}  // namespace gridlevs
