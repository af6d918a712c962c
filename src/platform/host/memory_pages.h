// Memory made ready for writing in one go.
#pragma once

#include <cstddef>

namespace gridlevs {

// Makes the system give the pages that lie wholly within `length` bytes from `start` now, as
// writable pages, in one call rather than at each page's first write (a page's fault costs
// about twice what it costs in a batch). The bytes are left as they are. Where the system
// offers no such call nothing happens, and the pages come at their first write as before.
void prepareForWriting(const void* start, std::size_t length);

}  // namespace gridlevs
