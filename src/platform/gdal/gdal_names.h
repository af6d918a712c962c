// What to say when GDAL opens no raster or cannot read one: its last message, a variable that is
// not in the file (with the ones it has), or a file of several variables (with how to name one);
// and the one kind of dataset that is refused although GDAL opens it.
#pragma once

#include <gdal.h>

#include <string>

namespace gridlevs {

// GDAL's last message in this thread, with a leading "PATH: " taken off (the program names the
// file itself); `otherwise` when there is none.
std::string lastError(const std::string& path, const char* otherwise);

// For a name such as NETCDF:vol.nc:nosuch whose file opens but whose variable does not: "no
// variable 'nosuch' in vol.nc (it has: temp, pres)". Empty when the name is not of that form
// or its file does not open either.
std::string missingVariable(const std::string& path);

// For a dataset without a band of its own but with several within: "it has 2 variables (temp,
// pres): name one, as NETCDF:vol.nc:temp". Empty when it has none.
std::string severalVariables(GDALDatasetH dataset, const std::string& path);

// Whether the dataset is, or is made of, a virtual raster (VRT) with a raw band, which reads any
// file's bytes as values (GDAL of this version has no switch that turns such bands off).
bool hasRawVrtBand(GDALDatasetH dataset, int depth = 0);

}  // namespace gridlevs
