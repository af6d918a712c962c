// Plot mode in a window of its own (SDL2): the picture scaled by a whole factor with black bars,
// and the window's keys joining the keyboard's queue.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "display/presenter.h"
#include "platform/key_source.h"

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

  // The keys pressed and typed in the window; closing it is Ctrl-Break. Also draws the window
  // again when it was uncovered or resized.
  void pump(std::deque<Key>& keys) override;

  bool isOpen() const { return window_ != nullptr; }
  const std::string& failure() const { return failure_; }

 private:
  void draw();
  void close();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool videoStarted_ = false;
  std::array<std::uint32_t, 640 * 480> argb_{};
  std::string failure_;
};

}  // namespace gridlevs
