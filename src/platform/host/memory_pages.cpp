#include "platform/host/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace gridlevs {

void prepareForWriting(const void* start, std::size_t length) {
#ifdef __linux__
  constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE, Linux 5.14 on
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0 || length == 0) return;
  const auto size = static_cast<std::uintptr_t>(page);
  const auto from = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (from + size - 1) / size * size;
  const std::uintptr_t end = (from + length) / size * size;
  if (end <= first) return;
  // An older system answers EINVAL; the pages then come as they are written.
  (void)madvise(reinterpret_cast<void*>(first), end - first, kPopulateWrite);
#else
  (void)start;
  (void)length;
#endif
}

}  // namespace gridlevs
