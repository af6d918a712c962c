// The key decoder: the bytes terminals send for each key, typed UTF-8, cut and unknown
// sequences, and the lone Esc.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridlevs {
namespace {

constexpr Key kBeep{KeyCode::kBeep};

// Feeds all bytes, then reports that nothing more came (the caller's timeout).
std::vector<Key> decode(const std::string& bytes) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  for (char c : bytes) decoder.feed(static_cast<std::uint8_t>(c), keys);
  decoder.flush(keys);
  EXPECT_FALSE(decoder.pending());
  return {keys.begin(), keys.end()};
}

struct Row {
  std::string bytes;
  std::vector<Key> keys;
};

void expectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    std::string shown;
    for (unsigned char c : row.bytes)
      shown += c < 0x20 || c >= 0x7F ? "\\x" + std::to_string(c) + " "
                                     : std::string(1, static_cast<char>(c));
    EXPECT_EQ(decode(row.bytes), row.keys) << "bytes: " << shown;
  }
}

TEST(KeyDecoderTest, EditingKeysAsTerminalsSendThem) {
  expectRows({
      {"\x1b[A", {kBeep}},  // Up
      {"\x1b[B", {kBeep}},  // Down
      {"\x1b[C", {{KeyCode::kRight}}},
      {"\x1b[D", {{KeyCode::kLeft}}},
      {"\x1bOC", {{KeyCode::kRight}}},  // application cursor mode
      {"\x1bOD", {{KeyCode::kLeft}}},
      {"\x1bOA", {kBeep}},
      {"\x1b[H", {{KeyCode::kHome}}},
      {"\x1b[F", {{KeyCode::kEnd}}},
      {"\x1bOH", {{KeyCode::kHome}}},
      {"\x1bOF", {{KeyCode::kEnd}}},
      {"\x1b[1~", {{KeyCode::kHome}}},  // tmux
      {"\x1b[4~", {{KeyCode::kEnd}}},
      {"\x1b[7~", {{KeyCode::kHome}}},  // rxvt
      {"\x1b[8~", {{KeyCode::kEnd}}},
      {"\x1b[2~", {{KeyCode::kInsert}}},
      {"\x1b[3~", {{KeyCode::kDelete}}},
      {"\x1b[5~", {kBeep}},  // PgUp
      {"\x1b[6~", {kBeep}},  // PgDn
      {"\x1b[1;5D", {{KeyCode::kWordLeft}}},
      {"\x1b[1;5C", {{KeyCode::kWordRight}}},
      {"\x1b[1;5H", {kBeep}},  // Ctrl-Home
      {"\x1b[1;5F", {{KeyCode::kEraseToEnd}}},
      {"\x1b[5;5~", {kBeep}},  // Ctrl-PgUp
      {"\x1b[6;5~", {kBeep}},  // Ctrl-PgDn
      {"\x1b[1;5A", {kBeep}},
      {"\x1b[1;2D", {{KeyCode::kLeft}}},        // Shift changes nothing
      {"\x1b[1;3D", {kBeep}},                   // Alt-Left
      {"\x1b[1;6C", {{KeyCode::kWordRight}}},   // Ctrl-Shift-Right
      {"\x1b[4;5~", {{KeyCode::kEraseToEnd}}},  // Ctrl-End as tmux sends it
      {"\x1bOM", {{KeyCode::kEnter}}},          // keypad Enter, application mode
      {"\x1bOp\x1bOy\x1bOk", {characterKey('0'), characterKey('9'), characterKey('+')}},
  });
}

TEST(KeyDecoderTest, FunctionKeysPlainAndModified) {
  expectRows({
      {"\x1bOP", {functionKey(1)}},
      {"\x1bOQ", {functionKey(2)}},
      {"\x1bOR", {functionKey(3)}},
      {"\x1bOS", {functionKey(4)}},
      {"\x1b[15~", {functionKey(5)}},
      {"\x1b[17~", {functionKey(6)}},
      {"\x1b[18~", {functionKey(7)}},
      {"\x1b[19~", {functionKey(8)}},
      {"\x1b[20~", {functionKey(9)}},
      {"\x1b[21~", {functionKey(10)}},
      {"\x1b[23~", {functionKey(11)}},
      {"\x1b[24~", {functionKey(12)}},
      {"\x1b[11~\x1b[14~", {functionKey(1), functionKey(4)}},  // older xterm
      {"\x1b[1;2P", {kBeep}},                                  // Shift-F1
      {"\x1b[1;5S", {kBeep}},                                  // Ctrl-F4
      {"\x1b[15;3~", {kBeep}},                                 // Alt-F5
      {"\x1b[24;5~", {kBeep}},                                 // Ctrl-F12
      {"\x1b[1;2R", {kBeep}},                                  // Shift-F3
      {"\x1bO5P", {kBeep}},                                    // Ctrl-F1, old form
  });
}

TEST(KeyDecoderTest, BreakPauseAndKittyKeys) {
  expectRows({
      {"\x1b[57362;5u", {{KeyCode::kBreak}}},  // Ctrl-Break
      {"\x1b[57362u", {}},                     // Pause: no key
      {"\x1b[57362;3u", {kBeep}},
      {"\x1b[99;5u", {{KeyCode::kBreak}}},  // Ctrl-c
      {"\x1b[97u", {characterKey('a')}},
      {"\x1b[13u", {{KeyCode::kEnter}}},
      {"\x1b[27u", {{KeyCode::kEraseAll}}},
      {"\x1b[97;3u", {kBeep}},  // Alt-a
      {"\x1b[57399u", {kBeep}},
  });
}

TEST(KeyDecoderTest, SingleBytesAreTheKeysOfTheirByte) {
  expectRows({
      {"\x03", {{KeyCode::kBreak}}},
      {"\r", {{KeyCode::kEnter}}},
      {"\n", {{KeyCode::kIgnored}}},
      {"\x7f", {{KeyCode::kBackspace}}},
      {"\x08", {{KeyCode::kBackspace}}},
      {"\t", {{KeyCode::kTab}}},
      {std::string(1, '\0'), {kBeep}},  // Ctrl-2
      {"\x1e\x1c\x1d", {kBeep, {KeyCode::kRight}, {KeyCode::kLeft}}},
      {"\x11\x13", {characterKey(0x11), characterKey(0x13)}},  // Ctrl-Q, Ctrl-S typed
      {"Az9 ~",
       {characterKey('A'), characterKey('z'), characterKey('9'), characterKey(' '),
        characterKey('~')}},
  });
}

TEST(KeyDecoderTest, EscapeAloneOrBeforeAnotherKey) {
  expectRows({
      {"\x1b", {{KeyCode::kEraseAll}}},
      {"\x1b\x1b", {{KeyCode::kEraseAll}, {KeyCode::kEraseAll}}},
      {"\x1b\x1b[C", {{KeyCode::kEraseAll}, {KeyCode::kRight}}},
      {"\x1bx", {kBeep}},  // Alt-x
      {"\x1b"
       "5",
       {kBeep}},                                                // Alt-5
      {"\x1b\x7f", {kBeep}},                                    // Alt-Backspace
      {"\x1b\x03", {{KeyCode::kEraseAll}, {KeyCode::kBreak}}},  // Ctrl-C is never lost
      {"\x1b\r", {{KeyCode::kEraseAll}, {KeyCode::kEnter}}},
      {"\x1b\xc3\xa9", {{KeyCode::kEraseAll}, characterKey(0x82)}},
      {"\x1b[", {kBeep}},  // Alt-[
      {"\x1bO", {kBeep}},  // Alt-O
  });
}

TEST(KeyDecoderTest, LoneEscapeWaitsForTheTimeout) {
  KeyDecoder decoder;
  std::deque<Key> keys;
  decoder.feed(0x1B, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.pending());
  decoder.feed('[', keys);
  decoder.feed('1', keys);
  EXPECT_TRUE(keys.empty());
  decoder.feed('~', keys);
  EXPECT_EQ(std::vector<Key>(keys.begin(), keys.end()), std::vector<Key>{{KeyCode::kHome}});
  EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoderTest, UnknownAndCutSequences) {
  expectRows({
      {"\x1b[Z", {kBeep}},    // Shift-Tab
      {"\x1b[99~", {kBeep}},  // no such key
      {"\x1b[200~x", {kBeep, characterKey('x')}},
      {"\x1b[1;2;3;4;5;6;7X", {kBeep}},                                      // consumed whole
      {"\x1b[" + std::string(200, '1') + "~a", {kBeep, characterKey('a')}},  // very long
      {"\x1b[1 q", {kBeep}},                                                 // an intermediate byte
      {"\x1b[1;5\x03", {kBeep, {KeyCode::kBreak}}},                          // cut by a control key
      {"\x1b[1\x1b[D", {kBeep, {KeyCode::kLeft}}},    // cut by the next sequence
      {"\x1b[1;5", {kBeep}},                          // cut by the timeout
      {"\x1b[12;40R", {}},                            // a late cursor report
      {"\x1b[?64;1;2;6c", {}},                        // a late device attributes answer
      {"\x1b_Gi=31;OK\x1b\\x", {characterKey('x')}},  // a late graphics answer
      {"\x1b_", {kBeep}},                             // Alt-_
      {"\x1b_\x03", {kBeep, {KeyCode::kBreak}}},
  });
}

TEST(KeyDecoderTest, TypedUtf8BecomesItsCodePage437Character) {
  expectRows({
      {"\xc3\xa9", {characterKey(0x82)}},                              // é
      {"\xc3\xbc\xc3\x9f", {characterKey(0x81), characterKey(0xE1)}},  // ü ß
      {"\xe2\x94\x80", {characterKey(0xC4)}},                          // ─
      {"\xe2\x98\xba", {characterKey(0x01)}},                          // ☺ types 0x01
      {"\xe2\x99\xaa", {characterKey(0x0D)}},  // ♪ is a character, not Enter
      {"\xe2\x8c\x82", {characterKey(0x7F)}},  // ⌂
      {"\xc2\xa0", {characterKey(0xFF)}},      // no-break space
      {"\xc3\xb8", {kBeep}},                   // ø: not in the code page
      {"\xe2\x82\xac", {kBeep}},               // €
      {"\xf0\x9f\x98\x80", {kBeep}},           // an emoji
      {"\x80", {kBeep}},                       // a stray continuation byte
      {"\xff\xfe", {kBeep, kBeep}},
      {"\xc3"
       "A",
       {kBeep, characterKey('A')}},  // cut short
      {"\xe2\x94", {kBeep}},         // cut by the timeout
      {"\xc0\xa9", {kBeep, kBeep}},  // overlong
      {"\xed\xa0\x80", {kBeep}},     // a surrogate
      {"\xe2\x94\x1b[C", {kBeep, {KeyCode::kRight}}},
  });
}

// Replies a terminal sends, at any moment, between typed keys: none of their bytes is typed.
TEST(KeyDecoderTest, TerminalRepliesAmongTypedKeysAreDropped) {
  const std::vector<Key> typed{characterKey('a'), characterKey('b')};
  const std::string replies[] = {
      "\x1b[?62;c",                        // device attributes
      "\x1b[>41;379;0c",                   // secondary device attributes
      "\x1b[24;80R",                       // cursor position
      "\x1b]11;rgb:0000/0000/0000\x1b\\",  // background colour, ST
      "\x1b]10;rgb:ffff/ffff/ffff\x07",    // foreground colour, BEL
      "\x1bP1$r0;1m\x1b\\",                // a setting (DECRQSS)
      "\x1bP>|xterm(379)\x1b\\",           // the terminal's name
      "\x1b_Gi=31;OK\x1b\\",               // graphics status
      "\x9b?62;c",                         // 8-bit CSI
      "\x9d"
      "11;rgb:0000/0000/0000\x9c",  // 8-bit OSC and ST
      "\x90"
      "1$r0m\x9c",  // 8-bit DCS
      "\x9f"
      "Gi=31;OK\x9c",   // 8-bit APC
      "\xc2\x9b?62;c",  // 8-bit CSI as a UTF-8 character
      "\xc2\x9d"
      "11;rgb:0/0/0\x07",  // 8-bit OSC as a UTF-8 character
  };
  for (const std::string& reply : replies) {
    for (std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
      std::string bytes = "ab";
      bytes.insert(at, reply);
      EXPECT_EQ(decode(bytes), typed) << "reply at " << at << ": " << reply.substr(1);
    }
  }
}

// A terminal behind a slow link: the reply's bytes one by one. What is held looks like a reply
// as soon as it can be nothing else, so the keyboard waits longer for its rest.
TEST(KeyDecoderTest, AReplyInProgressIsKnownForOne) {
  struct Case {
    std::string held;
    bool reply;
  } cases[] = {
      {"\x1b", false},   {"\x1b[", false}, {"\x1b[1;5", false}, {"\x1b[?", true},
      {"\x1b[>1", true}, {"\x1b]", false}, {"\x1b]1", true},    {"\x1bP1$", true},
      {"\x9b", false},   {"\x9b?6", true}, {"\x9d", true},      {"\xc2\x9d", true},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    std::deque<Key> keys;
    for (char byte : c.held) decoder.feed(static_cast<std::uint8_t>(byte), keys);
    EXPECT_TRUE(keys.empty()) << c.held.substr(1);
    EXPECT_EQ(decoder.holdsReply(), c.reply) << c.held.substr(1);
  }
}

}  // namespace
}  // namespace gridlevs
