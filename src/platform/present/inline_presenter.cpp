#include "platform/present/inline_presenter.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/host/png_encoder.h"
#include "platform/present/base64.h"

namespace gridlevs {

namespace {

constexpr std::string_view kMainScreen = "\x1b[?1049l";

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

void appendInlineImage(const std::uint8_t* pixels, int width, int height, std::string& out) {
  std::vector<std::uint8_t> png;
  encodePng(pixels, width, height, png, 1, PngRows::kAgainstTheRowAbove);
  out += "\x1b]1337;File=inline=1;size=";
  appendDecimal(out, static_cast<int>(png.size()));
  out += ";width=";
  appendDecimal(out, width);
  out += "px;height=";
  appendDecimal(out, height);
  out += "px;preserveAspectRatio=0:";
  appendBase64(png.data(), png.size(), out);
  out += '\a';
}

bool inlineImagesFromEnvironment() {
  const std::string_view program = variable("TERM_PROGRAM");
  for (std::string_view known : {"iTerm.app", "WezTerm", "vscode", "mintty"}) {
    if (program == known) return true;
  }
  return variable("LC_TERMINAL") == "iTerm2";
}

bool InlinePresenter::begin() {
  if (!output_.write) return false;
  output_.addRestore(kMainScreen);
  return true;
}

void InlinePresenter::present(const Raster& raster, RowSpan /*changed*/) {
  show(raster, false);
}

void InlinePresenter::presentAgain(const Raster& raster) {
  show(raster, true);
}

void InlinePresenter::show(const Raster& raster, bool again) {
  const TerminalSize size = output_.size ? output_.size() : TerminalSize{};
  const bool newSize = picture_.update(raster, fitToTerminal(size, cell_));
  const bool fresh = !shown_ || again;
  // The alternate screen with the first frame (the text mode's last bytes are out by then) and
  // after a stop, whose restore left it. The cursor is hidden in every frame.
  frame_ = fresh ? "\x1b[?1049h\x1b[?25l" : "\x1b[?25l";
  if (newSize && !fresh) frame_ += "\x1b[2J";  // what the last size showed goes
  frame_ += "\x1b[H";
  shown_ = true;
  appendInlineImage(picture_.pixels(), picture_.width(), picture_.height(), frame_);
  output_.write(frame_);
}

void InlinePresenter::end() {
  if (!shown_) return;
  shown_ = false;
  std::string bytes = "\x1b[?25h";
  bytes += kMainScreen;
  output_.write(bytes);
}

}  // namespace gridlevs
