// Plot mode as one image in a terminal that speaks the kitty graphics protocol, at the size that
// fits the terminal (terminal_picture.h); a new size clears the screen first.
//
// Sends: per frame ESC[?25l (cursor hidden; before it ESC[?1049h, the alternate screen, on the
// first and whenever the picture is shown again after a stop), ESC[H and
// ESC_Ga=T,f=100,i=1,p=1,q=2,C=1,m=1;<base64 PNG chunk>ESC\ followed by ESC_Gm=1;<chunk>ESC\ ...
// with m=0 on the last chunk; at the end ESC_Ga=d,d=I,i=1,q=2ESC\ ESC[?25h ESC[?1049l (the main
// screen with its text as before).
#pragma once

#include <string>

#include "display/presenter.h"
#include "platform/present/terminal_picture.h"
#include "platform/terminal/terminal_output.h"

namespace gridlevs {

inline constexpr std::size_t kKittyChunk = 4096;  // base64 characters per escape sequence

// Appends the escape sequences that put `raster` on the screen as image 1, placement 1, at the
// cursor, at its own pixel size; a new frame replaces the last.
void appendKittyFrame(const Raster& raster, std::string& out);
// The same for a picture of any size: `pixels` holds width x height colour numbers, row-major.
void appendKittyFrame(const std::uint8_t* pixels, int width, int height, std::string& out);

class KittyPresenter final : public Presenter {
 public:
  // `cell` is the size of a text cell in pixels (0 x 0 when unknown).
  explicit KittyPresenter(TerminalOutput output, PixelSize cell = {})
      : output_(std::move(output)), cell_(cell) {}

  bool begin() override;
  void present(const Raster& raster, RowSpan changed) override;
  void presentAgain(const Raster& raster) override;
  void end() override;

 private:
  void show(const Raster& raster, bool again);

  TerminalOutput output_;
  PixelSize cell_;
  TerminalPicture picture_;
  std::string frame_;
  bool shown_ = false;
};

}  // namespace gridlevs
