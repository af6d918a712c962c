/*
 * Checks the kitty graphics output by undoing it: a frame is split into its commands, the payloads
 * are joined and decoded from base64, and the PNG is read with libpng and compared with the raster
 * pixel by pixel. The decoder here is separate from the encoder under test, which has its own
 * table of expected strings. The last test records what a KittyPresenter writes from begin() to
 * end().
 */
#include "platform/present/kitty_presenter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/present/base64.h"
#include "platform/present/presenter_test_raster.h"

namespace gridlevs {
namespace {

// Collects 6 bits per character and emits a byte as soon as 8 are there. For "TQ==", T is 19 and Q
// is 16, so bits is 19 * 64 + 16 = 1232 with count 12; shifted right by 4 that is 77, 'M'. The 4
// bits left over are dropped at the '='.
std::vector<std::uint8_t> decodeBase64(std::string_view text) {
  const auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    const int v = value(c);
    if (v < 0) ADD_FAILURE() << "not base64: " << c;
    // Old bits are never cleared but just move out at the top; at most the lowest 12 are still
    // needed, and the cast to a byte cuts off the rest.
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return out;
}

TEST(Base64, EncodesEveryTailLength) {
  const std::uint8_t bytes[] = {'M', 'a', 'n', 0xFF, 0x00};
  const struct {
    std::size_t size;
    std::string expected;
  } rows[] = {{0, ""}, {1, "TQ=="}, {2, "TWE="}, {3, "TWFu"}, {4, "TWFu/w=="}, {5, "TWFu/wA="}};
  // The sizes from 0 to 5 meet each remainder of 3 twice, and the final 0x00 shows that a zero
  // byte is encoded as data and not taken for padding.
  for (const auto& row : rows) {
    std::string out;
    appendBase64(bytes, row.size, out);
    EXPECT_EQ(out, row.expected) << row.size;
    EXPECT_EQ(base64Length(row.size), row.expected.size());
  }
}

struct KittyCommand {
  std::string keys;
  std::string payload;
};

// Splits a frame into its ESC_G ... ESC\ commands; fails on any other byte after the leading
// cursor home.
std::vector<KittyCommand> commandsOf(std::string_view frame) {
  std::vector<KittyCommand> commands;
  EXPECT_TRUE(frame.starts_with("\x1b[H"));
  frame.remove_prefix(3);
  while (!frame.empty()) {
    if (!frame.starts_with("\x1b_G")) {
      ADD_FAILURE() << "stray bytes in the frame";
      break;
    }
    const std::size_t close = frame.find("\x1b\\");
    // The opening ESC_G is three bytes long, hence the 3. The first semicolon parts keys from
    // payload, since base64 contains none.
    const std::string_view body = frame.substr(3, close - 3);
    const std::size_t semicolon = body.find(';');
    commands.push_back(
        {std::string(body.substr(0, semicolon)), std::string(body.substr(semicolon + 1))});
    frame.remove_prefix(close + 2);
  }
  return commands;
}

TEST(KittyFrame, DecodesBackToTheRasterAsAFourBitPalettePng) {
  const Raster raster = testing::busyRaster();
  std::string frame;
  appendKittyFrame(raster, frame);
  const std::vector<KittyCommand> commands = commandsOf(frame);
  ASSERT_GE(commands.size(), 2u);  // the busy picture needs several chunks
  EXPECT_EQ(commands.front().keys, "a=T,f=100,i=1,p=1,q=2,C=1,m=1");
  std::string payload;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const bool last = i + 1 == commands.size();
    if (i > 0) {
      EXPECT_EQ(commands[i].keys, last ? "m=0" : "m=1");
    }
    EXPECT_LE(commands[i].payload.size(), kKittyChunk);
    // Base64 decodes in groups of four characters, so a chunk may not split a group; only the last
    // may have another length.
    if (!last) {
      EXPECT_EQ(commands[i].payload.size() % 4, 0u);
    }
    payload += commands[i].payload;
  }
  const std::vector<std::uint8_t> png = decodeBase64(payload);
  // In a PNG the signature takes 8 bytes, the header chunk's length and type 8, and width and
  // height 8, which puts the bit depth at 24 and the colour type at 25.
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png[24], 4) << "bit depth";
  EXPECT_EQ(png[25], 3) << "colour type: palette";

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size())) << image.message;
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 480u);
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  // Counted rather than checked one at a time, so a broken picture gives one failure and not up to
  // 307200.
  int wrong = 0;
  for (int y = 0; y < Raster::kHeight; ++y) {
    for (int x = 0; x < Raster::kWidth; ++x) {
      const Rgb& want = kPalette[raster.at(x, y)];
      const std::uint8_t* got = &rgb[(static_cast<std::size_t>(y) * Raster::kWidth + x) * 3];
      if (got[0] != want.red || got[1] != want.green || got[2] != want.blue) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(KittyFrame, SmallPictureIsOneCommand) {
  const Raster blank;
  std::string frame;
  appendKittyFrame(blank, frame);
  const std::vector<KittyCommand> commands = commandsOf(frame);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].keys, "a=T,f=100,i=1,p=1,q=2,C=1,m=0");
}

TEST(KittyPresenter, HidesTheCursorShowsFramesAndDeletesTheImageAtTheEnd) {
  std::vector<std::string> writes;
  std::string restore;
  TerminalOutput output;
  output.write = [&](std::string_view bytes) { writes.emplace_back(bytes); };
  output.addRestore = [&](std::string_view bytes) { restore += bytes; };
  KittyPresenter presenter(output);
  ASSERT_TRUE(presenter.begin());
  presenter.present(Raster{}, {0, 480});
  presenter.present(Raster{}, {0, 16});
  presenter.presentAgain(Raster{});  // after a stop, whose restore left the alternate screen
  presenter.end();
  // Three frames and the end: begin() writes nothing itself, and entering the alternate screen
  // goes out with the first frame.
  ASSERT_EQ(writes.size(), 4u);  // one write per frame
  EXPECT_TRUE(writes[0].starts_with("\x1b[?1049h\x1b[?25l\x1b[H\x1b_Ga=T"));
  EXPECT_TRUE(writes[1].starts_with("\x1b[?25l\x1b[H\x1b_Ga=T"));
  EXPECT_TRUE(writes[2].starts_with("\x1b[?1049h\x1b[?25l\x1b[H\x1b_Ga=T"));
  EXPECT_EQ(writes[3], "\x1b_Ga=d,d=I,i=1,q=2\x1b\\\x1b[?25h\x1b[?1049l");
  EXPECT_EQ(restore, "\x1b_Ga=d,d=I,i=1,q=2\x1b\\\x1b[?1049l");
}

}  // namespace
}  // namespace gridlevs
