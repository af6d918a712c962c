// The keyboard of a redirected standard input, read from a pipe: line ends, the end of input,
// bytes as keys, UTF-8.
#include "platform/host/stdin_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

namespace gridlevs {
namespace {

constexpr Key kEnter{KeyCode::kEnter};
constexpr Key kEnd{KeyCode::kEndOfInput};

// Owns both ends of the pipe and closes them when it goes out of scope. The write end can be
// closed sooner, which is how a test makes the reader meet the end of input.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_.data()), 0); }
  ~Pipe() {
    close(fds_[0]);
    closeWriter();
  }
  int reader() const { return fds_[0]; }
  void write(const std::string& bytes) {
    // One thread writes and later reads, so the bytes must fit in the pipe's own buffer; the few
    // bytes of these tests do.
    EXPECT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeWriter() {
    if (fds_[1] >= 0) close(fds_[1]);
    // The -1 marks the end as closed, so the destructor's own call after an early closeWriter()
    // does not close a descriptor number that may since belong to something else.
    fds_[1] = -1;
  }

 private:
  std::array<int, 2> fds_{};
};

// Writes everything and closes the write end before the first read, so asking for more keys than
// the bytes hold gives kEnd instead of blocking. A count that is too small leaves the rest
// unchecked.
std::vector<Key> readAll(const std::string& bytes, int count) {
  Pipe pipe;
  pipe.write(bytes);
  pipe.closeWriter();
  StdinKeyboard keyboard(pipe.reader());
  std::vector<Key> keys;
  for (int i = 0; i < count; ++i) keys.push_back(keyboard.readKey());
  return keys;
}

// CR LF is one Enter but LF CR is two: after 'd' the LF ends one answer and the CR another, empty
// one. With the final kEnd that makes 11 keys.
TEST(StdinKeyboardTest, CrLfAndCrLfEachEndOneAnswer) {
  EXPECT_EQ(
      readAll("a\rb\nc\r\nd\n\re", 11),
      (std::vector<Key>{characterKey('a'), kEnter, characterKey('b'), kEnter, characterKey('c'),
                        kEnter, characterKey('d'), kEnter, kEnter, characterKey('e'), kEnd}));
  EXPECT_EQ(readAll("\r\n\r\n", 3), (std::vector<Key>{kEnter, kEnter, kEnd}));
  EXPECT_EQ(readAll("\n\n", 3), (std::vector<Key>{kEnter, kEnter, kEnd}));
}

TEST(StdinKeyboardTest, EndOfInputEveryTimeAsked) {
  EXPECT_EQ(readAll("", 3), (std::vector<Key>{kEnd, kEnd, kEnd}));
  EXPECT_EQ(readAll("x", 3), (std::vector<Key>{characterKey('x'), kEnd, kEnd}));
}

TEST(StdinKeyboardTest, OtherBytesMeanWhatTheyMeanTyped) {
  EXPECT_EQ(readAll("\t\x1b\x03\x7f\x08\x01", 6), (std::vector<Key>{{KeyCode::kTab},
                                                                    {KeyCode::kEraseAll},
                                                                    {KeyCode::kBreak},
                                                                    {KeyCode::kBackspace},
                                                                    {KeyCode::kBackspace},
                                                                    characterKey(0x01)}));
  // An escape sequence is no key of its own here: Esc, then the characters.
  EXPECT_EQ(readAll("\x1b[A", 3),
            (std::vector<Key>{{KeyCode::kEraseAll}, characterKey('['), characterKey('A')}));
}

TEST(StdinKeyboardTest, Utf8WithAGlyphIsThatCharacterOtherBytesAreThemselves) {
  // C3 A9 is U+00E9, at 0x82 in code page 437, and E2 94 80 is U+2500, at 0xC4: five bytes give
  // two keys.
  EXPECT_EQ(readAll("\xc3\xa9\xe2\x94\x80", 3),
            (std::vector<Key>{characterKey(0x82), characterKey(0xC4), kEnd}));
  // E9 could open a three-byte sequence, but 'x' cannot continue one, so E9 stands alone and 'x'
  // must still come out as a key.
  EXPECT_EQ(readAll("\x82\xe9x", 4),  // code page 437 bytes as they stand
            (std::vector<Key>{characterKey(0x82), characterKey(0xE9), characterKey('x'), kEnd}));
  EXPECT_EQ(readAll("\xe2\x82\xac", 4),  // € has no glyph here: three bytes
            (std::vector<Key>{characterKey(0xE2), characterKey(0x82), characterKey(0xAC), kEnd}));
  // The byte that breaks off a sequence keeps its own meaning: the CR is still Enter.
  EXPECT_EQ(readAll("\xc3\r", 3), (std::vector<Key>{characterKey(0xC3), kEnter, kEnd}));
  EXPECT_EQ(readAll("\xe2\x94", 3),
            (std::vector<Key>{characterKey(0xE2), characterKey(0x94), kEnd}));
}

TEST(StdinKeyboardTest, KeyWaitingTellsWhetherAByteIsThere) {
  Pipe pipe;
  StdinKeyboard keyboard(pipe.reader());
  std::vector<InputAhead> waits;
  keyboard.setBeforeWait([&](InputAhead ahead) { waits.push_back(ahead); });
  EXPECT_FALSE(keyboard.keyWaiting());
  pipe.write("a\r\n");
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(keyboard.readKey(), characterKey('a'));
  EXPECT_EQ(keyboard.readKey(), kEnter);
  EXPECT_FALSE(keyboard.keyWaiting());  // the LF of CR LF is no key
  pipe.write("b");
  EXPECT_TRUE(keyboard.keyWaiting());
  keyboard.discardTypeAhead();  // keeps everything
  EXPECT_EQ(keyboard.readKey(), characterKey('b'));
  pipe.closeWriter();
  EXPECT_TRUE(keyboard.keyWaiting());  // the end is there at once
  EXPECT_EQ(keyboard.readKey(), kEnd);
  // One call of the hook for each of the four readKey() calls, the one that meets the end
  // included; keyWaiting() adds none.
  EXPECT_EQ(waits, std::vector<InputAhead>(4, InputAhead::kWaiting));
}

TEST(StdinKeyboardTest, TheHookHearsWhetherTheReadWillWait) {
  Pipe pipe;
  StdinKeyboard keyboard(pipe.reader());
  std::vector<InputAhead> waits;
  // Nothing there: the hook is told so before the read blocks; what it writes is then read.
  keyboard.setBeforeWait([&](InputAhead ahead) {
    waits.push_back(ahead);
    // Writes only when nothing is there. The write end stays open, so without these bytes the
    // first readKey() would block for good; the second finds the CR already waiting.
    if (ahead == InputAhead::kNone) pipe.write("x\r");
  });
  EXPECT_EQ(keyboard.readKey(), characterKey('x'));
  EXPECT_EQ(keyboard.readKey(), kEnter);
  EXPECT_EQ(waits, (std::vector<InputAhead>{InputAhead::kNone, InputAhead::kWaiting}));
}

}  // namespace
}  // namespace gridlevs
