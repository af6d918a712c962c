// The presenters that show nothing: `none` (plot mode runs on the raster alone) and the one
// that refuses plot mode when no way of showing the picture is available.
#pragma once

#include "display/presenter.h"

namespace gridlevs {

class NullPresenter : public Presenter {
 public:
  bool begin() override { return true; }
  void present(const Raster& raster, RowSpan changed) override;
  void end() override {}
};

// Plot mode cannot be shown here: enterPlotMode raises error 5.
class UnavailablePresenter : public Presenter {
 public:
  bool begin() override { return false; }
  void present(const Raster& raster, RowSpan changed) override;
  void end() override {}
};

}  // namespace gridlevs
