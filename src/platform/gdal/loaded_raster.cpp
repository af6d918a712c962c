#include "platform/gdal/loaded_raster.h"

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace gridlevs {
namespace {

// Only places fixed by the program's own location, never a name from the environment.
std::vector<std::filesystem::path> modulePlaces() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  const std::filesystem::path folder = program.parent_path();
  std::vector<std::filesystem::path> places{folder / kRasterModuleFile};
#ifdef GRIDLEVS_RASTER_MODULE_DIR
  places.push_back(folder / GRIDLEVS_RASTER_MODULE_DIR / kRasterModuleFile);
#endif
  return places;
}

const RasterModule& loadModule() {
  for (const auto& place : modulePlaces()) {
    std::error_code failed;
    if (!std::filesystem::exists(place, failed)) continue;
    void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = ::dlerror();
      throw HostError(reason != nullptr ? reason : "cannot load " + place.string());
    }
    using Entry = const RasterModule* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kRasterModuleEntry));
    const RasterModule* module = entry != nullptr ? entry() : nullptr;
    if (module == nullptr || module->version != kRasterModuleVersion) {
      throw HostError(place.string() + " is not a raster module of this version");
    }
    return *module;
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
  std::exception_ptr thrown;
};

int beginRaster(void* context, std::size_t rows, std::size_t cols, const char* format,
                std::size_t* reducedCols) {
  auto* passing = static_cast<Passing*>(context);
  try {
    *reducedCols = passing->receiver.begin(rows, cols, format);
    return 0;
  } catch (...) {
    passing->thrown = std::current_exception();
    return 1;
  }
}

int rasterValues(void* context, std::size_t row, std::size_t firstCol, std::size_t count,
                 const double* values) {
  auto* passing = static_cast<Passing*>(context);
  try {
    passing->receiver.values(row, firstCol, count, values);
    return 0;
  } catch (...) {
    passing->thrown = std::current_exception();
    return 1;
  }
}

}  // namespace

void readRasterThroughModule(const std::string& path, const RasterReceiver& receiver) {
  const RasterModule& module = loadModule();
  Passing passing{receiver, nullptr};
  const RasterSink sink{&passing, &beginRaster, &rasterValues};
  char reason[kRasterFailureSize] = {};
  // Nothing is thrown across the module's C interface: its failure comes back as text.
  const int status = module.read(path.c_str(), &sink, reason);
  if (passing.thrown) std::rethrow_exception(passing.thrown);
  if (status != 0) throw HostError(reason);
}

}  // namespace gridlevs
