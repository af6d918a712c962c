#pragma once

#include <string>
#include <vector>

#include "display/presenter.h"
#include "display/raster.h"

namespace gridlevs::testing {

// A presenter for tests: logs begin, present (with the changed rows) and end into a log that
// may be shared with other fakes, and keeps the last picture it was given.
class FakePresenter : public Presenter {
 public:
  FakePresenter(std::string name, std::vector<std::string>& log, bool available = true)
      : name_(std::move(name)), log_(log), available_(available) {}

  bool begin() override {
    log_.push_back(name_ + " begin");
    return available_;
  }
  void present(const Raster& raster, RowSpan changed) override {
    log_.push_back(name_ + " present " + std::to_string(changed.first) + ".." +
                   std::to_string(changed.last));
    last = raster;
  }
  void end() override { log_.push_back(name_ + " end"); }

  Raster last;

 private:
  std::string name_;
  std::vector<std::string>& log_;
  bool available_;
};

}  // namespace gridlevs::testing
