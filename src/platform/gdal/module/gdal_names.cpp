/*
 * Turns what GDAL reports about a raster into wording for failure messages, and looks through VRT
 * datasets for raw bands. Both messages about variables start from the subdataset list: one opens
 * the file named inside a DRIVER:file:variable path, the other takes a dataset already open. They
 * return an empty string when they have nothing to say. The VRT search works separately, calling
 * itself on each VRT a dataset is made of.
 */
#include "platform/gdal/gdal_names.h"

#include <cpl_error.h>
#include <cpl_string.h>

#include <string>
#include <vector>

namespace gridlevs {
namespace {

struct Inner {
  std::string name;      // as GDAL names it: NETCDF:"vol.nc":temp
  std::string variable;  // temp
};

// The datasets within `dataset` (its subdatasets).
std::vector<Inner> innerDatasets(GDALDatasetH dataset) {
  std::vector<Inner> out;
  // The list belongs to the dataset, so its strings are copied out here and stay usable after the
  // dataset is closed.
  char** items = GDALGetMetadata(dataset, "SUBDATASETS");
  for (int i = 0; items != nullptr && items[i] != nullptr; ++i) {
    const std::string item = items[i];
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos || item.compare(equals - 5, 5, "_NAME") != 0) continue;
    Inner inner{item.substr(equals + 1), {}};
    // The last colon is taken because the file's own name may hold colons too.
    const std::size_t colon = inner.name.rfind(':');
    inner.variable = colon == std::string::npos ? inner.name : inner.name.substr(colon + 1);
    out.push_back(inner);
  }
  return out;
}

std::string listed(const std::vector<Inner>& inner) {
  std::string out;
  // Names at most 20 variables to keep the message short: 25 of them give 20 names and then ",
  // ...".
  for (std::size_t i = 0; i < inner.size() && i < 20; ++i) {
    if (i > 0) out += ", ";
    out += inner[i].variable;
  }
  if (inner.size() > 20) out += ", ...";
  return out;
}

// DRIVER:file:variable or DRIVER:"file":variable split up; false when `path` is not so.
bool splitName(const std::string& path, std::string& driver, std::string& file,
               std::string& variable) {
  const std::size_t first = path.find(':');
  const std::size_t last = path.rfind(':');
  // Fewer than two colons, or nothing before the first, is no such name. With NETCDF:"a:b.nc":temp
  // the outer colons split it, so the file keeps its inner one.
  if (first == std::string::npos || last == first || first == 0) return false;
  driver = path.substr(0, first);
  file = path.substr(first + 1, last - first - 1);
  variable = path.substr(last + 1);
  if (file.size() >= 2 && file.front() == '"' && file.back() == '"') {
    file = file.substr(1, file.size() - 2);
  }
  return !file.empty();
}

}  // namespace

std::string lastError(const std::string& path, const char* otherwise) {
  // GDAL keeps this message per thread until the next error or reset, so call this straight after
  // the failed call.
  const char* reason = CPLGetLastErrorMsg();
  std::string text = reason != nullptr && *reason != '\0' ? reason : otherwise;
  if (text.starts_with(path + ": ")) text.erase(0, path.size() + 2);
  if (text.find("not recognized as a supported file format") != std::string::npos) {
    return "neither a text grid nor a raster GDAL reads";
  }
  return text;
}

std::string missingVariable(const std::string& path) {
  std::string driver, file, variable;
  if (!splitName(path, driver, file, variable)) return {};
  GDALDatasetH whole =
      GDALOpenEx(file.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  // If the file itself does not open, the variable is not to blame.
  if (whole == nullptr) return {};
  const std::vector<Inner> inner = innerDatasets(whole);
  GDALClose(whole);
  std::string text = "no variable '" + variable + "' in " + file;
  if (!inner.empty()) text += " (it has: " + listed(inner) + ")";
  return text;
}

std::string severalVariables(GDALDatasetH dataset, const std::string& path) {
  const std::vector<Inner> inner = innerDatasets(dataset);
  if (inner.empty()) return {};
  std::string example = inner.front().name;
  // NETCDF:"vol.nc":temp is typed as NETCDF:vol.nc:temp where the name has no colon.
  const std::string quoted = "\"" + path + "\"";
  // For path vol.nc the quoted name is found at 7 and its 8 characters give way to the bare 6.
  if (const std::size_t at = example.find(quoted);
      at != std::string::npos && path.find(':') == std::string::npos) {
    example.replace(at, quoted.size(), path);
  }
  return "it has " + std::to_string(inner.size()) + " variables (" + listed(inner) +
         "): name one, as " + example;
}

bool hasRawVrtBand(GDALDatasetH dataset, int depth) {
  // This also ends the recursion when two VRTs list each other, which the check against `self`
  // does not catch.
  if (depth > 8) return true;  // nested deeper than anyone writes them: not taken either
  GDALDriverH driver = GDALGetDatasetDriver(dataset);
  if (driver != nullptr && std::string(GDALGetDriverShortName(driver)) == "VRT") {
    char** xml = GDALGetMetadata(dataset, "xml:VRT");
    for (int i = 0; xml != nullptr && xml[i] != nullptr; ++i) {
      if (std::string(xml[i]).find("VRTRawRasterBand") != std::string::npos) return true;
    }
  }
  // The files it is made of: any of them a VRT with such a band.
  char** files = GDALGetFileList(dataset);
  bool raw = false;
  const std::string self = GDALGetDescription(dataset);
  for (int i = 0; files != nullptr && files[i] != nullptr && !raw; ++i) {
    // A dataset's file list usually includes its own file; without this a VRT would reopen itself
    // until the depth limit reported a raw band.
    if (self == files[i]) continue;
    GDALDriverH kind = GDALIdentifyDriver(files[i], nullptr);
    if (kind == nullptr || std::string(GDALGetDriverShortName(kind)) != "VRT") continue;
    GDALDatasetH inner =
        GDALOpenEx(files[i], GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (inner == nullptr) continue;
    raw = hasRawVrtBand(inner, depth + 1);
    GDALClose(inner);
  }
  // Unlike the metadata lists, the file list is the caller's to free.
  CSLDestroy(files);
  return raw;
}

}  // namespace gridlevs
