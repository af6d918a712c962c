/*
 * Finds the raster module's library and lets it read a raster through a table of C callbacks. The
 * receiver travels as the sink's context inside a Passing, from which beginRaster and rasterValues
 * take it back. What the receiver throws is kept there, answered with status 1, and thrown again
 * once the module has returned.
 */
#include "platform/gdal/loaded_raster.h"

#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/shared/loadable_module.h"

namespace gridlevs {
namespace {

#ifdef GRIDLEVS_RASTER_MODULE_DIR
constexpr const char* kInstalledFolder = GRIDLEVS_RASTER_MODULE_DIR;
#else
constexpr const char* kInstalledFolder = nullptr;
#endif

const RasterModule& loadModule() {
  for (const auto& place : modulePlaces(kRasterModuleFile, kInstalledFolder)) {
    std::error_code failed;
    // With the error code, a place that cannot be looked at counts as absent instead of throwing.
    // The first one that exists decides; later ones are not tried.
    if (!std::filesystem::exists(place, failed)) continue;
    return openModule<RasterModule>(place.string(), kRasterModuleEntry, kRasterModuleVersion,
                                    "a raster module");
  }
  throw HostError("the GDAL module (" + std::string(kRasterModuleFile) + ") was not found");
}

}  // namespace

bool rasterModuleBuilt() {
#ifdef GRIDLEVS_HAVE_GDAL
  return true;
#else
  return false;
#endif
}

namespace {

struct Passing {
  const RasterReceiver& receiver;
  std::mutex catching;  // the module's threads call at once
  std::exception_ptr thrown;

  void caught() {
    const std::lock_guard lock(catching);
    // Several threads may fail at once; the first exception is kept and the others are dropped.
    if (!thrown) thrown = std::current_exception();
  }
};

int beginRaster(void* context, const RasterShape* shape, RasterPlan* plan) {
  auto* passing = static_cast<Passing*>(context);
  try {
    *plan = passing->receiver.begin(*shape);
    return 0;
  } catch (...) {
    passing->caught();
    return 1;
  }
}

int rasterValues(void* context, const RasterRows* rows) {
  auto* passing = static_cast<Passing*>(context);
  try {
    // Called outside the lock, so the receiver must itself cope with simultaneous calls.
    passing->receiver.values(*rows);
    return 0;
  } catch (...) {
    passing->caught();
    return 1;
  }
}

}  // namespace

void readRasterThroughModule(const std::string& path, const RasterReceiver& receiver) {
  const RasterModule& module = loadModule();
  Passing passing{receiver, {}, nullptr};
  const RasterSink sink{&passing, &beginRaster, &rasterValues};
  char reason[kRasterFailureSize] = {};
  // Nothing is thrown across the module's C interface: its failure comes back as text.
  const int status = module.read(path.c_str(), &sink, reason);
  // Comes before the status check, because the module leaves the reason empty when a callback
  // stopped it.
  if (passing.thrown) std::rethrow_exception(passing.thrown);
  if (status != 0) throw HostError(reason);
}

}  // namespace gridlevs
