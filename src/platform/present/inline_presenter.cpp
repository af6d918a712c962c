/*
 * Compresses a picture to PNG, turns it into base64 and sends it as one escape sequence from the
 * top left of the screen. The base class supplies the picture to appendImage. The environment
 * check stands apart: it asks the terminal nothing and only compares two variables with fixed
 * names, exactly and with case.
 */
#include "platform/present/inline_presenter.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/host/png_encoder.h"
#include "platform/present/base64.h"
#include "platform/terminal/sequences.h"

namespace gridlevs {

namespace {

// An unset variable becomes an empty view, which equals none of the known names.
std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

void appendInlineImage(const std::uint8_t* pixels, int width, int height, std::string& out) {
  std::vector<std::uint8_t> png;
  encodePng(pixels, width, height, png, 1, PngRows::kAgainstTheRowAbove);
  out += kInlineImageStart;
  out += "inline=1;size=";
  // The size counts PNG bytes before base64: a PNG of 300 bytes gives size=300, though 400
  // characters follow.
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

InlinePresenter::InlinePresenter(TerminalOutput output, PixelSize cell)
    : TerminalImagePresenter(std::move(output), cell, {}, {}) {}

void InlinePresenter::appendImage(TerminalPicture& picture, std::string& out) {
  out += kCursorHome;
  appendInlineImage(picture.pixels(), picture.width(), picture.height(), out);
}

}  // namespace gridlevs
