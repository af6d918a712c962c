// Pictures of small random grids whose values differ widely in size, so that the tracer's
// formulas and the plot surface's mapping often leave their double shortcuts for the extended
// evaluation. Each grid is drawn from its number alone, with integer and single arithmetic
// only, so that every machine draws the same grid and must make the same picture of it.
#pragma once

#include <cstdint>

namespace gridlevs {

// A digest of picture number `index`: the world coordinates of every call the tracer makes,
// the pixels the plot surface makes of them on the 640 x 480 screen, and the error that ends
// either, if one does.
std::uint64_t extendedPictureDigest(std::uint32_t index);

}  // namespace gridlevs
