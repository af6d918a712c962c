/*
 * Encodes a picture as PNG and base64 and sends it in chunks, each in its own escape sequence.
 * Both forms of appendKittyFrame end in the one for raw pixels, which appendImage also uses.
 */
#include "platform/present/kitty_presenter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/host/png_encoder.h"
#include "platform/present/base64.h"
#include "platform/terminal/sequences.h"

namespace gridlevs {

void appendKittyFrame(const Raster& raster, std::string& out) {
  appendKittyFrame(raster.pixels.data(), Raster::kWidth, Raster::kHeight, out);
}

void appendKittyFrame(const std::uint8_t* pixels, int width, int height, std::string& out) {
  std::vector<std::uint8_t> png;
  encodePng(pixels, width, height, png, 1, PngRows::kAgainstTheRowAbove);
  std::string payload;
  appendBase64(png.data(), png.size(), payload);
  out += kCursorHome;
  std::size_t at = 0;
  // A payload of 10000 characters goes out as 4096, 4096 and 1808, with m=1, m=1 and m=0. The test
  // comes last, so even an empty payload sends one closing sequence.
  do {
    const std::size_t length = std::min(kKittyChunk, payload.size() - at);
    const bool last = at + length == payload.size();
    out += kKittyGraphicsStart;
    // Only the first chunk carries the image's settings; the later ones just continue it.
    if (at == 0) out += "a=T,f=100,i=1,p=1,q=2,C=1,";
    out += last ? "m=0;" : "m=1;";
    out.append(payload, at, length);
    out += kStringTerminator;
    at += length;
  } while (at < payload.size());
}

KittyPresenter::KittyPresenter(TerminalOutput output, PixelSize cell)
    : TerminalImagePresenter(std::move(output), cell, {}, kKittyDeleteImage) {}

void KittyPresenter::appendImage(TerminalPicture& picture, std::string& out) {
  appendKittyFrame(picture.pixels(), picture.width(), picture.height(), out);
}

}  // namespace gridlevs
