// The window as the program sees it: a presenter that loads the window module the first time a
// window is to be opened, and passes everything on to the module's presenter.
#pragma once

#include <deque>
#include <string>

#include "base/host_error.h"
#include "display/presenter.h"
#include "platform/key_source.h"
#include "platform/window/window_module.h"

namespace gridlevs {

class LoadedWindow final : public Presenter, public KeySource {
 public:
  LoadedWindow() = default;
  ~LoadedWindow() override;
  LoadedWindow(const LoadedWindow&) = delete;
  LoadedWindow& operator=(const LoadedWindow&) = delete;

  // Whether a graphical display is named (DISPLAY or WAYLAND_DISPLAY): without one no window
  // can open, and the module is not even loaded.
  static bool displayNamed();

  // Loads the module (once per process) and opens the window; false, with the reason in
  // failure(), when either cannot be done (the loader's HostError is caught here).
  bool begin() override;
  void present(const Raster& raster, RowSpan changed) override;
  void end() override;
  void pump(std::deque<Key>& keys) override;
  bool closedByUser() const override { return keys_ != nullptr && keys_->closedByUser(); }

  const std::string& failure() const { return failure_; }

 private:
  const WindowModule* module_ = nullptr;
  Presenter* window_ = nullptr;
  KeySource* keys_ = nullptr;
  std::string failure_;
};

// Loads the window module from `path` (tests) or, with an empty path, from beside the program
// or from the library folder it was installed with. Throws HostError when it cannot.
const WindowModule& loadWindowModule(const std::string& path);

}  // namespace gridlevs
