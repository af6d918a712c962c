/*
 * Drives an InlinePresenter through a fake terminal that records each write and the restore
 * string, then takes the recorded escape sequences apart. The size callback reads a local variable
 * by reference, so the test can resize the terminal between two pictures. A second test checks
 * which environment variables mark a terminal as able to show inline images.
 */
#include "platform/present/inline_presenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace gridlevs {
namespace {

TEST(InlinePresenter, AnInlinePngAtTheTopLeftOfTheAlternateScreen) {
  std::vector<std::string> writes;
  std::string restore;
  TerminalSize size{100, 40, {1000, 800}};
  TerminalOutput output;
  output.write = [&](std::string_view bytes) { writes.emplace_back(bytes); };
  output.addRestore = [&](std::string_view bytes) { restore += bytes; };
  output.size = [&] { return size; };
  InlinePresenter presenter(output);
  ASSERT_TRUE(presenter.begin());
  EXPECT_EQ(restore, "\x1b[?1049l");
  presenter.present(Raster{}, {0, 480});
  const std::string prefix = "\x1b[?1049h\x1b[?25l\x1b[H\x1b]1337;File=inline=1;size=";
  ASSERT_TRUE(writes[0].starts_with(prefix)) << writes[0].substr(0, 80);
  const std::size_t colon = writes[0].find(':');
  EXPECT_EQ(writes[0].substr(writes[0].find(';', prefix.size()),
                             colon - writes[0].find(';', prefix.size())),
            ";width=640px;height=480px;preserveAspectRatio=0");
  // atoi stops at the semicolon after the number, so this is the declared size of the PNG before
  // encoding.
  const int bytes = std::atoi(writes[0].c_str() + prefix.size());
  const std::string payload = writes[0].substr(colon + 1, writes[0].size() - colon - 2);
  // Base64 gives 4 characters for each group of 3 bytes begun: 4 bytes would give (4 + 2) / 3 * 4
  // = 8.
  EXPECT_EQ(payload.size(), static_cast<std::size_t>((bytes + 2) / 3 * 4));
  EXPECT_TRUE(payload.starts_with("iVBORw0KGgo"));  // the PNG signature
  EXPECT_EQ(writes[0].back(), '\a');

  size = {60, 20, {600, 400}};  // 600 x 380 for the picture: scaled down, the old one cleared
  presenter.present(Raster{}, {0, 16});
  EXPECT_TRUE(writes[1].starts_with("\x1b[?25l\x1b[2J\x1b[H\x1b]1337;"));
  // 380 * 640 / 480 is 506.67, cut down to 506.
  EXPECT_NE(writes[1].find(";width=506px;height=380px;"), std::string::npos);
  presenter.presentAgain(Raster{});
  EXPECT_TRUE(writes[2].starts_with("\x1b[?1049h\x1b[?25l\x1b[H\x1b]1337;"));
  presenter.end();
  EXPECT_EQ(writes.back(), "\x1b[?25h\x1b[?1049l");
}

TEST(InlinePresenter, TheTerminalsOwnVariablesNameIt) {
  const struct {
    const char* program;
    const char* terminal;
    bool expected;
  } rows[] = {
      {"iTerm.app", "", true},       {"WezTerm", "", true}, {"vscode", "", true},
      {"mintty", "", true},          {"", "iTerm2", true},  {"tmux", "", false},
      {"Apple_Terminal", "", false}, {"", "", false},
  };
  // Both variables are overwritten for each row, so neither the terminal running the tests nor the
  // row before decides the answer.
  for (const auto& row : rows) {
    setenv("TERM_PROGRAM", row.program, 1);
    setenv("LC_TERMINAL", row.terminal, 1);
    EXPECT_EQ(inlineImagesFromEnvironment(), row.expected) << row.program << "/" << row.terminal;
  }
  unsetenv("TERM_PROGRAM");
  unsetenv("LC_TERMINAL");
}

}  // namespace
}  // namespace gridlevs
