// Plot mode in a window of its own (SDL2): the picture scaled by a whole factor with black bars,
// or scaled down to a window smaller than it (every pixel that is not background kept), and the
// window's keys joining the keyboard's queue.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "display/presenter.h"
#include "platform/key_source.h"
#include "platform/shared/picture_scale.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace gridlevs {

class WindowPresenter final : public Presenter, public KeySource {
 public:
  WindowPresenter() = default;
  ~WindowPresenter() override;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Whether a graphical display may be reachable: DISPLAY or WAYLAND_DISPLAY is set. begin
  // decides for good, from the video driver SDL picks.
  static bool displayNamed();

  // Opens the 640 x 480 window; false when no display is reachable (SDL's offscreen or dummy
  // drivers do not count) or the window cannot be made. Why is kept in failure().
  bool begin() override;
  void present(const Raster& raster, RowSpan changed) override;
  void end() override;

  // The keys pressed and typed in the window; closing it is Ctrl-Break, and the window goes at
  // once. Also draws the window again when it was uncovered or resized.
  void pump(std::deque<Key>& keys) override;
  bool closedByUser() const override { return closedByUser_; }

  bool isOpen() const { return window_ != nullptr; }
  const std::string& failure() const { return failure_; }

 private:
  void draw();
  void drawScaledDown(int width, int height, const PictureFit& fit);
  void close();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* small_ = nullptr;  // the picture scaled down, for a window smaller than it
  PictureFit smallSize_;
  bool videoStarted_ = false;
  bool closedByUser_ = false;
  std::array<std::uint32_t, 640 * 480> argb_{};
  Raster raster_;  // the picture last presented, for scaling it down
  std::string failure_;
};

}  // namespace gridlevs
