// Reads a grid file's six header numbers and its rows x cols values, top row first, into a Grid.
#pragma once

#include <cstddef>

#include "grid/grid.h"

namespace gridlevs {

class FieldReader;

// The largest value array a grid may have.
inline constexpr std::size_t kMaxGridBytes = 65536;

// Reads the header and fills the grid; the rest of the file is left unread. Raises 62, 6, 13, 9
// and 7 as the file demands.
Grid loadGrid(FieldReader& reader);

}  // namespace gridlevs
