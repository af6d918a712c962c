/*
 * Checks what is learned about a terminal's graphics from its replies to one query.
 * takeProbeAnswers sorts a byte string into answers, which go into a ProbeResult, and typed keys,
 * which are handed back in order. cellPixels then derives a cell size from that result and the
 * window size. probeTerminal does the whole exchange over a descriptor, and is run against a
 * pseudo-terminal whose other side is played by a thread.
 */
#include "platform/terminal/graphics_probe.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/terminal/tty_input.h"

namespace gridlevs {
namespace {

TEST(GraphicsProbe, TakesTheAnswersOutOfTheInput) {
  const struct {
    const char* name;
    std::string input;
    // True once the device attributes reply, the one ending in 'c', has come. Other answers may
    // arrive before it, as in the row where kitty is already known but done is still false.
    bool done;
    bool kitty;
    bool sixel;
    // The replies ending in 't' give height before width: 4;528;800 becomes {800, 528}.
    PixelSize textArea;
    PixelSize cell;
    // What is left after the answers are cut out, in the order typed. An unfinished reply stays
    // here whole, since its remaining bytes may still come.
    std::string keys;
  } rows[] = {
      {"xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", true, false, false, {}, {}, ""},
      {"xterm vt340", "\x1b[?63;1;2;4;6;9;15;22c", true, false, true, {}, {}, ""},
      {"mlterm",
       "\x1b[4;528;800t\x1b[6;22;10t\x1b[?63;1;2;3;4;7;29c",
       true,
       false,
       true,
       {800, 528},
       {10, 22},
       ""},
      {"kitty",
       "\x1b_Gi=31;OK\x1b\\\x1b[4;600;900t\x1b[6;20;9t\x1b[?62;c",
       true,
       true,
       false,
       {900, 600},
       {9, 20},
       ""},
      {"kitty error answer",
       "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;c",
       true,
       false,
       false,
       {},
       {},
       ""},
      {"DA1 parameter 4 only counts after the class", "\x1b[?4;1c", true, false, false, {}, {}, ""},
      {"keys typed meanwhile stay", "ab\x1b[?62;4cE\r", true, false, true, {}, {}, "abE\r"},
      {"a key sequence is no answer",
       "\x1b[A\x1b[1;5D\x1b[?1;2c",
       true,
       false,
       false,
       {},
       {},
       "\x1b[A\x1b[1;5D"},
      {"no DA1 yet", "\x1b_Gi=31;OK\x1b\\x", false, true, false, {}, {}, "x"},
      {"cut short", "q\x1b[?6", false, false, false, {}, {}, "q\x1b[?6"},
      {"lone Esc key", "\x1b", false, false, false, {}, {}, "\x1b"},
  };
  for (const auto& row : rows) {
    ProbeResult result;
    std::string keys;
    EXPECT_EQ(takeProbeAnswers(row.input, result, keys), row.done) << row.name;
    EXPECT_EQ(result.kitty, row.kitty) << row.name;
    EXPECT_EQ(result.sixel, row.sixel) << row.name;
    EXPECT_EQ(result.textArea, row.textArea) << row.name;
    EXPECT_EQ(result.cell, row.cell) << row.name;
    EXPECT_EQ(keys, row.keys) << row.name;
  }
}

TEST(GraphicsProbe, TheSixelLimitOnlyFromASuccessfulGeometryAnswer) {
  const struct {
    const char* name;
    std::string input;
    // Here the reply gives width before height: ?2;0;4096;2048 becomes {4096, 2048}. It counts
    // only for item 2 with status 0 and a size without a zero; otherwise the limit stays empty.
    PixelSize limit;
  } rows[] = {
      {"answered", "\x1b[?2;0;1000;1000S\x1b[?63;4c", {1000, 1000}},
      {"among the others", "\x1b[6;16;8t\x1b[?2;0;4096;2048S\x1b[?63;4c", {4096, 2048}},
      {"mlterm: failure for another item", "\x1b[?1;3;0S\x1b[?63;4c", {}},
      {"failure status", "\x1b[?2;3;0S\x1b[?63;4c", {}},
      {"no size", "\x1b[?2;0S\x1b[?63;4c", {}},
      {"zero size", "\x1b[?2;0;0;480S\x1b[?63;4c", {}},
      {"xterm: no answer", "\x1b[?63;1;2;4;6;9;15;16;22;28c", {}},
  };
  for (const auto& row : rows) {
    ProbeResult result;
    std::string keys;
    EXPECT_TRUE(takeProbeAnswers(row.input, result, keys)) << row.name;
    EXPECT_EQ(result.sixelLimit, row.limit) << row.name;
    // A reply that yields no limit is still taken out of the input, or its bytes would pass for
    // typed keys.
    EXPECT_EQ(keys, "") << row.name;
  }
}

TEST(GraphicsProbe, TheVersionReportNamesTerminalsWithInlineImages) {
  const struct {
    std::string input;
    bool inlineImages;
    std::string keys;
  } rows[] = {
      {"\x1bP>|iTerm2 3.5.0\x1b\\\x1b[?62;4c", true, ""},
      {"\x1bP>|WezTerm 20240203-110809-5046fc22\x1b\\\x1b[?65;4;6;18;22c", true, ""},
      {"\x1bP>|mintty 3.6.4\x1b\\\x1b[?64;1;2;4;6;9c", true, ""},
      {"\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6c", false, ""},
      {"x\x1bP>|kitty(0.26.5)\x1b\\y\x1b[?62;c", false, "xy"},
      {"\x1bP>|iTerm2", false, "\x1bP>|iTerm2"},  // cut short: no answer yet
  };
  for (const auto& row : rows) {
    ProbeResult result;
    std::string keys;
    // The return value is not compared because the last row stops before any device attributes
    // reply, unlike the others.
    takeProbeAnswers(row.input, result, keys);
    EXPECT_EQ(result.inlineImages, row.inlineImages) << row.input;
    EXPECT_EQ(keys, row.keys) << row.input;
  }
}

TEST(GraphicsProbe, CellSizeFromTheBestSourceThereIs) {
  ProbeResult probe;
  EXPECT_EQ(cellPixels(probe, {80, 24, {}}), (PixelSize{}));
  probe.textArea = {800, 480};
  // 800 / 80 columns is 10 and 480 / 24 rows is 20.
  EXPECT_EQ(cellPixels(probe, {80, 24, {}}), (PixelSize{10, 20}));
  // The pixel size that comes with the window wins over the reported text area: 640 / 80 is 8 and
  // 384 / 24 is 16.
  EXPECT_EQ(cellPixels(probe, {80, 24, {640, 384}}), (PixelSize{8, 16}));
  probe.cell = {9, 20};
  // A cell size reported by the terminal itself wins over both divisions.
  EXPECT_EQ(cellPixels(probe, {80, 24, {640, 384}}), (PixelSize{9, 20}));
}

// A terminal played by the test on the other side of a pseudo-terminal.
TEST(GraphicsProbe, AsksOnceAndKeepsTypeAheadOnARealTerminal) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  // Without raw mode the line discipline would hold the answer back until a newline, which it does
  // not contain, and would echo it to the master side.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  // With TMUX set the probe asks nothing, and the thread below would stay blocked in read.
  unsetenv("TMUX");
  unsetenv("STY");
  std::string asked;
  std::thread terminal([&] {
    char buffer[256];
    // The query may arrive in several pieces, so the thread answers only after its full length has
    // been read.
    while (asked.size() < probeQuery().size()) {
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) return;
      asked.append(buffer, static_cast<std::size_t>(got));
    }
    // M and E are typed keys placed around the replies, to show that the probe takes out only what
    // lies between them.
    const std::string answer = "M\x1b[3;17R\x1b_Gi=31;OK\x1b\\\x1b[6;20;9t\x1b[?62;cE";
    ASSERT_EQ(write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
  });
  TtyInput input(slave);
  input.pending() = "k";  // read before the probe: stays first
  const ProbeResult result = probeTerminal(input, slave, std::chrono::milliseconds(2000));
  // The thread writes to asked without a lock, so it may be read only after the join.
  terminal.join();
  EXPECT_EQ(asked, probeQuery());
  EXPECT_TRUE(result.probed);
  EXPECT_TRUE(result.answered);
  EXPECT_TRUE(result.kitty);
  EXPECT_EQ(result.cell, (PixelSize{9, 20}));
  EXPECT_EQ(result.cursor, (CellPosition{3, 17}));  // asked in the same round trip
  EXPECT_EQ(input.pending(), "kME");                // typed before, during and after the answers

  // No answer at all: the timeout ends the wait; nothing is taken for kitty or sixel.
  const ProbeResult silent = probeTerminal(input, slave, std::chrono::milliseconds(50));
  EXPECT_TRUE(silent.probed);
  // probed tells that the query was sent, answered that a reply came. Here only the first holds.
  EXPECT_FALSE(silent.answered);
  EXPECT_FALSE(silent.kitty);
  EXPECT_EQ(silent.cursor, std::nullopt);
  close(master);
  close(slave);
}

TEST(GraphicsProbe, InsideTmuxNothingIsAsked) {
  setenv("TMUX", "/tmp/tmux-0/default,1,0", 1);
  TtyInput input(-1);
  const ProbeResult result = probeTerminal(input, -1);
  // The variable belongs to the whole process, so it is removed before other tests can see it.
  unsetenv("TMUX");
  EXPECT_TRUE(result.multiplexer);
  EXPECT_FALSE(result.probed);
}

}  // namespace
}  // namespace gridlevs
