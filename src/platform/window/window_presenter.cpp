#include "platform/window/window_presenter.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/shared/picture_scale.h"
#include "platform/window/window_keys.h"
#include "platform/window/x11_connection.h"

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

// SDL's own log goes nowhere: what matters is kept in failure().
void dropLog(void*, int, SDL_LogPriority, const char*) {}

// Standard error is closed for the moment of a call into SDL: the libraries under it (X11,
// Wayland, D-Bus) print their complaints there, over the terminal's text.
class QuietStandardError {
 public:
  QuietStandardError() {
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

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
  SDL_LogSetOutputFunction(dropLog, nullptr);
  closedByUser_ = false;
  QuietStandardError quiet;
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
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 Raster::kWidth, Raster::kHeight);
  }
  if (texture_ == nullptr) {
    failure_ = SDL_GetError();
    close();
    return false;
  }
  watchX11Connection(window_);
  argb_.fill(kArgb[0]);
  raster_.pixels.fill(0);
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), Raster::kWidth * 4);
  SDL_StartTextInput();
  draw();
  return true;
}

void WindowPresenter::present(const Raster& raster, RowSpan changed) {
  if (!isOpen() || changed.empty() || x11WindowLost()) return;
  const int first = std::max(changed.first, 0);
  const int last = std::min(changed.last, Raster::kHeight);
  for (int y = first; y < last; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * Raster::kWidth;
    for (std::size_t x = 0; x < Raster::kWidth; ++x) {
      argb_[row + x] = kArgb[raster.pixels[row + x] & 0x0F];
    }
  }
  std::copy(raster.pixels.begin() + static_cast<std::ptrdiff_t>(first) * Raster::kWidth,
            raster.pixels.begin() + static_cast<std::ptrdiff_t>(last) * Raster::kWidth,
            raster_.pixels.begin() + static_cast<std::ptrdiff_t>(first) * Raster::kWidth);
  smallSize_ = {};  // the scaled-down picture is made anew
  const SDL_Rect rect{0, first, Raster::kWidth, last - first};
  SDL_UpdateTexture(texture_, &rect, &argb_[static_cast<std::size_t>(first) * Raster::kWidth],
                    Raster::kWidth * 4);
  draw();
}

void WindowPresenter::draw() {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // the bars round the picture are black
  SDL_RenderClear(renderer_);
  const PictureFit fit = fitPicture(width, height);
  if (fit.factor == 0 && fit.width > 0) {
    drawScaledDown(width, height, fit);
  } else if (fit.width > 0) {
    // Pixel-exact: the largest whole factor that fits, centred.
    const int factor = std::min(width / Raster::kWidth, height / Raster::kHeight);
    const SDL_Rect target{(width - factor * Raster::kWidth) / 2,
                          (height - factor * Raster::kHeight) / 2, factor * Raster::kWidth,
                          factor * Raster::kHeight};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  SDL_RenderPresent(renderer_);
}

void WindowPresenter::drawScaledDown(int width, int height, const PictureFit& fit) {
  // A window smaller than the picture: every pixel that is not background is kept, as in the
  // terminals' scaled pictures.
  if (smallSize_ != fit || small_ == nullptr) {
    if (small_ != nullptr && (smallSize_.width != fit.width || smallSize_.height != fit.height)) {
      SDL_DestroyTexture(small_);
      small_ = nullptr;
    }
    if (small_ == nullptr) {
      small_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 fit.width, fit.height);
    }
    if (small_ == nullptr) return;
    ScaledPicture picture;
    scalePicture(raster_, fit.width, fit.height, picture);
    std::vector<std::uint32_t> argb(picture.pixels.size());
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = kArgb[picture.pixels[i] & 0x0F];
    SDL_UpdateTexture(small_, nullptr, argb.data(), fit.width * 4);
    smallSize_ = fit;
  }
  const SDL_Rect target{(width - fit.width) / 2, (height - fit.height) / 2, fit.width, fit.height};
  SDL_RenderCopy(renderer_, small_, nullptr, &target);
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
      case SDL_SYSWMEVENT:
        noteX11Event(event.syswm.msg);
        break;
      case SDL_QUIT:  // comes with the close of the last window; on its own, it asks to end
        if (!closed) keys.push_back({KeyCode::kBreak});
        closed = true;
        break;
      default:
        break;
    }
  }
  if (x11WindowLost() && !closed) {
    // The connection broke or the window was destroyed by someone else: as if it was closed.
    keys.push_back({KeyCode::kBreak});
    closed = true;
  }
  if (closed) {
    // The user is done: the window goes at once, the break ends the run without a key wait
    // (the report still goes into the picture, and so into the snapshot).
    closedByUser_ = true;
    close();
    return;
  }
  if (redraw) draw();
}

void WindowPresenter::end() {
  close();
}

void WindowPresenter::close() {
  if (x11WindowLost()) {
    // Nothing can be asked of a broken connection: the objects are left as they are.
    small_ = nullptr;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    videoStarted_ = false;
    return;
  }
  if (small_ != nullptr) SDL_DestroyTexture(small_);
  small_ = nullptr;
  smallSize_ = {};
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
