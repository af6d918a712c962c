#include "platform/window/window_presenter.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "platform/window/window_keys.h"

namespace gridlevs {

namespace {

constexpr std::array<std::uint32_t, 16> argbPalette() {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = 0xFF000000u | (std::uint32_t{kPalette[i].red} << 16) |
                 (std::uint32_t{kPalette[i].green} << 8) | kPalette[i].blue;
  }
  return colours;
}
constexpr std::array<std::uint32_t, 16> kArgb = argbPalette();

bool variableSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Drivers that put nothing on a screen anybody sees.
bool invisibleDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

}  // namespace

WindowPresenter::~WindowPresenter() {
  close();
}

bool WindowPresenter::displayNamed() {
  return variableSet("DISPLAY") || variableSet("WAYLAND_DISPLAY");
}

bool WindowPresenter::begin() {
  if (isOpen()) return true;
  failure_.clear();
  if (!displayNamed()) {
    failure_ = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    return false;
  }
  // The terminal's signal handlers restore it; SDL's own would swallow Ctrl-C and SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    failure_ = SDL_GetError();
    return false;
  }
  videoStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || invisibleDriver(driver)) {
    failure_ =
        std::string("no display reachable (video driver ") + (driver ? driver : "none") + ")";
    close();
    return false;
  }
  window_ = SDL_CreateWindow("gridlevs", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             Raster::kWidth, Raster::kHeight, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    SDL_RenderSetLogicalSize(renderer_, Raster::kWidth, Raster::kHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 Raster::kWidth, Raster::kHeight);
  }
  if (texture_ == nullptr) {
    failure_ = SDL_GetError();
    close();
    return false;
  }
  argb_.fill(kArgb[0]);
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), Raster::kWidth * 4);
  SDL_StartTextInput();
  draw();
  return true;
}

void WindowPresenter::present(const Raster& raster, RowSpan changed) {
  if (!isOpen() || changed.empty()) return;
  const int first = std::max(changed.first, 0);
  const int last = std::min(changed.last, Raster::kHeight);
  for (int y = first; y < last; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * Raster::kWidth;
    for (std::size_t x = 0; x < Raster::kWidth; ++x) {
      argb_[row + x] = kArgb[raster.pixels[row + x] & 0x0F];
    }
  }
  const SDL_Rect rect{0, first, Raster::kWidth, last - first};
  SDL_UpdateTexture(texture_, &rect, &argb_[static_cast<std::size_t>(first) * Raster::kWidth],
                    Raster::kWidth * 4);
  draw();
}

void WindowPresenter::draw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the bars round the picture are black
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void WindowPresenter::pump(std::deque<Key>& keys) {
  if (!isOpen()) return;
  SDL_Event event;
  bool closed = false;
  bool redraw = false;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_KEYDOWN:
        if (const std::optional<Key> key =
                keyForKeyPress(event.key.keysym.sym, event.key.keysym.mod)) {
          keys.push_back(*key);
        }
        break;
      case SDL_TEXTINPUT:
        appendTextKeys(event.text.text, SDL_GetModState(), keys);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          keys.push_back({KeyCode::kBreak});
          closed = true;
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                   event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                   event.window.event == SDL_WINDOWEVENT_RESTORED) {
          redraw = true;
        }
        break;
      case SDL_QUIT:  // comes with the close of the last window; on its own, it asks to end
        if (!closed) keys.push_back({KeyCode::kBreak});
        closed = true;
        break;
      default:
        break;
    }
  }
  if (redraw) draw();
}

void WindowPresenter::end() {
  close();
}

void WindowPresenter::close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (videoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  videoStarted_ = false;
}

}  // namespace gridlevs
