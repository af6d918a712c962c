#include "platform/present/kitty_presenter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/host/png_encoder.h"
#include "platform/present/base64.h"

namespace gridlevs {

namespace {

constexpr std::string_view kDeleteImage = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";
constexpr std::string_view kMainScreen = "\x1b[?1049l";

}  // namespace

void appendKittyFrame(const Raster& raster, std::string& out) {
  appendKittyFrame(raster.pixels.data(), Raster::kWidth, Raster::kHeight, out);
}

void appendKittyFrame(const std::uint8_t* pixels, int width, int height, std::string& out) {
  std::vector<std::uint8_t> png;
  encodePng(pixels, width, height, png, 1, PngRows::kAgainstTheRowAbove);
  std::string payload;
  appendBase64(png.data(), png.size(), payload);
  out += "\x1b[H";
  std::size_t at = 0;
  do {
    const std::size_t length = std::min(kKittyChunk, payload.size() - at);
    const bool last = at + length == payload.size();
    out += at == 0 ? "\x1b_Ga=T,f=100,i=1,p=1,q=2,C=1," : "\x1b_G";
    out += last ? "m=0;" : "m=1;";
    out.append(payload, at, length);
    out += "\x1b\\";
    at += length;
  } while (at < payload.size());
}

bool KittyPresenter::begin() {
  if (!output_.write) return false;
  output_.addRestore(kDeleteImage);
  output_.addRestore(kMainScreen);
  return true;
}

void KittyPresenter::present(const Raster& raster, RowSpan /*changed*/) {
  show(raster, false);
}

void KittyPresenter::presentAgain(const Raster& raster) {
  show(raster, true);
}

void KittyPresenter::show(const Raster& raster, bool again) {
  // The first frame goes to the alternate screen: by then the text mode's last bytes are out;
  // so does the first after a stop, whose restore went back to the main screen. The cursor is
  // hidden in every frame, whatever else was written meanwhile.
  const TerminalSize size = output_.size ? output_.size() : TerminalSize{};
  const bool newSize = picture_.update(raster, fitToTerminal(size, cell_));
  const bool fresh = !shown_ || again;
  frame_ = fresh ? "\x1b[?1049h\x1b[?25l" : "\x1b[?25l";
  if (newSize && !fresh) frame_ += "\x1b[2J";  // what the last size showed goes
  shown_ = true;
  appendKittyFrame(picture_.pixels(), picture_.width(), picture_.height(), frame_);
  output_.write(frame_);
}

void KittyPresenter::end() {
  if (!shown_) return;
  shown_ = false;
  std::string bytes(kDeleteImage);
  bytes += "\x1b[?25h";
  bytes += kMainScreen;
  output_.write(bytes);
}

}  // namespace gridlevs
