// How many processors this process may run on (its affinity mask, so `taskset` limits it).
#pragma once

namespace gridlevs {

unsigned usableCores();

}  // namespace gridlevs
