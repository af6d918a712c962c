// The whole byte stream of each terminal image presenter, pinned by length and FNV-1a hash: the
// first frame, a repeat at the same size, a smaller and a doubled terminal, a frame after a stop,
// the end and the restore bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/present/inline_presenter.h"
#include "platform/present/kitty_presenter.h"
#include "platform/present/presenter_test_raster.h"
#include "platform/present/sixel_presenter.h"

namespace gridlevs {
namespace {

// A write boiled down to its size and hash, so that streams of several hundred thousand bytes can
// be pinned in a table. The length shows at once whether a changed stream also grew or shrank.
struct Digest {
  std::size_t length;
  std::uint64_t hash;

  friend bool operator==(const Digest&, const Digest&) = default;
};

Digest digestOf(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : bytes) {
    // Where char is signed, a byte from 0x80 on would be widened with ones and alter the upper
    // half of the hash; the cast prevents that. FNV-1a takes the xor before the multiplication,
    // which wraps modulo 2^64.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211u;
  }
  return {bytes.size(), hash};
}

TEST(TerminalImagePresenters, WriteTheSameBytesFrameByFrame) {
  using Make = std::function<std::unique_ptr<Presenter>(TerminalOutput)>;
  const PixelSize cell{8, 16};
  const struct {
    const char* name;
    Make make;
    std::vector<Digest> writes;  // five frames and the end
    Digest restore;
  } rows[] = {
      {"kitty",
       [&](TerminalOutput out) { return std::make_unique<KittyPresenter>(std::move(out), cell); },
       {{121497u, 0x1689886e39cda2d6u},
        {121489u, 0x68532aed9c2c29c3u},
        {54545u, 0xd322d9fdb60b53eau},
        {142750u, 0x58654fe801eb1d23u},
        {142754u, 0x8972c73f0054640au},
        {34u, 0xed582f9c7cd1cb0fu}},
       {28u, 0x3e23730f5838725u}},
      {"sixel",
       [&](TerminalOutput out) {
         // A terminal that answered a limit with room for the picture doubled.
         return std::make_unique<SixelPresenter>(std::move(out), cell, PixelSize{2048, 2048});
       },
       {{355252u, 0x28637139b6a3e6b7u},
        {355238u, 0x3af560fa62c1ca81u},
        {136082u, 0xf74ad096508ec682u},
        {708102u, 0xa8c6f72358238c38u},
        {708112u, 0x5224651bb7520a64u},
        {20u, 0xe24fcab84809e301u}},
       {14u, 0x526a323f6e1dff07u}},
      {"inline",
       [&](TerminalOutput out) { return std::make_unique<InlinePresenter>(std::move(out), cell); },
       {{121281u, 0xce0300dd3e5beb63u},
        {121273u, 0xe2134ed41c0dc896u},
        {54473u, 0x82cd3f96adde1093u},
        {142491u, 0x94167631b787a9adu},
        {142495u, 0xd24955092875039eu},
        {14u, 0x72d3d1a8e07eee5cu}},
       {8u, 0xec573386936db7eu}},
  };
  const Raster raster = testing::busyRaster();
  for (const auto& row : rows) {
    std::vector<std::string> writes;
    std::string restore;
    TerminalSize size{100, 40, {}};
    TerminalOutput output;
    output.write = [&](std::string_view bytes) { writes.emplace_back(bytes); };
    output.addRestore = [&](std::string_view bytes) { restore += bytes; };
    output.size = [&] { return size; };
    const std::unique_ptr<Presenter> presenter = row.make(output);
    ASSERT_TRUE(presenter->begin()) << row.name;
    presenter->present(raster, {0, Raster::kHeight});
    presenter->present(raster, {0, 16});  // the same size again
    size = {60, 20, {}};                  // smaller: scaled down, cleared first
    presenter->present(raster, {0, Raster::kHeight});
    size = {200, 80, {}};  // room for the picture doubled
    presenter->present(raster, {0, Raster::kHeight});
    presenter->presentAgain(raster);  // after a stop
    presenter->end();
    std::vector<Digest> digests;
    for (const std::string& bytes : writes) digests.push_back(digestOf(bytes));
    ASSERT_EQ(digests.size(), row.writes.size()) << row.name;
    for (std::size_t i = 0; i < digests.size(); ++i) {
      EXPECT_EQ(digests[i], row.writes[i])
          << row.name << " write " << i << ": {" << digests[i].length << "u, 0x" << std::hex
          << digests[i].hash << "u}";
    }
    EXPECT_EQ(digestOf(restore), row.restore)
        << row.name << " restore: {" << restore.size() << "u, 0x" << std::hex
        << digestOf(restore).hash << "u}";
  }
}

}  // namespace
}  // namespace gridlevs
