// The entry of the window module: hands out the SDL window presenter.
#include "platform/window/window_module.h"

#include "platform/window/window_presenter.h"

namespace {

gridlevs::Presenter* create() {
  return new gridlevs::WindowPresenter();
}

// The presenter has two bases, so the cast first goes down to the whole object and then to its
// KeySource part. The window must come from create.
gridlevs::KeySource* keys(gridlevs::Presenter* window) {
  return static_cast<gridlevs::WindowPresenter*>(window);
}

void destroy(gridlevs::Presenter* window) {
  delete static_cast<gridlevs::WindowPresenter*>(window);
}

// The text belongs to the presenter: it must be read before destroy or another begin.
const char* failure(gridlevs::Presenter* window) {
  return static_cast<gridlevs::WindowPresenter*>(window)->failure().c_str();
}

}  // namespace

extern "C" const gridlevs::WindowModule* gridlevsWindowModule() {
  static const gridlevs::WindowModule table{gridlevs::kWindowModuleVersion, create, keys, destroy,
                                            failure};
  return &table;
}
