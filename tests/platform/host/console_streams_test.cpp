/*
 * Checks that a null, empty or "dumb" terminal name is refused escape sequences, while three names
 * of full terminals are accepted.
 */
#include "platform/host/console_streams.h"

#include <gtest/gtest.h>

namespace gridlevs {
namespace {

TEST(ConsoleStreams, DumbOrUnsetTerminalsTakeNoEscapeSequences) {
  EXPECT_FALSE(terminalCanAddress(nullptr));
  EXPECT_FALSE(terminalCanAddress(""));
  EXPECT_FALSE(terminalCanAddress("dumb"));
  EXPECT_TRUE(terminalCanAddress("xterm-256color"));
  EXPECT_TRUE(terminalCanAddress("tmux-256color"));
  EXPECT_TRUE(terminalCanAddress("linux"));
}

}  // namespace
}  // namespace gridlevs
