/*
 * Sets process-wide defaults for threads and works out how much work may run at once. The two
 * setup functions affect what comes after them, so they belong before the first worker starts. The
 * two counting functions only read the environment and the system's limits, and fall back to a
 * usable number when a query fails.
 */
#include "platform/host/processors.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace gridlevs {

namespace {

// Ample for the tracing, which keeps everything large on the heap.
constexpr std::size_t kWorkerStack = 1 << 20;

}  // namespace

void shareOneHeap() {
#ifdef M_ARENA_MAX
  mallopt(M_ARENA_MAX, 1);
#endif
}

void reserveWorkerStacks() {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return;
  // A failure at any step leaves the default stack size as it was.
  if (pthread_attr_setstacksize(&attributes, kWorkerStack) == 0) {
    pthread_setattr_default_np(&attributes);
  }
  pthread_attr_destroy(&attributes);
}

int workThreadsFromEnvironment() {
  if (const char* text = std::getenv("GRIDLEVS_THREADS"); text != nullptr && *text != '\0') {
    int threads = 0;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, threads);
    // The whole text must be a number: "4x", "0" or a value too large for int falls through to the
    // processor count.
    if (ec == std::errc() && ptr == end && threads >= 1) return threads;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online >= 1 ? static_cast<int>(online) : 1;
}

int runsWithinFileLimit(int runs, int filesEach) {
  rlimit limit{};
  if (runs <= 1 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::max(runs, 1);
  }
  // A limit far above what the runs need is not looked at closely; below that, the open files
  // are counted.
  const long needed = static_cast<long>(runs) * filesEach;
  if (limit.rlim_cur > static_cast<rlim_t>(needed) + 1024) return runs;
  const auto size = static_cast<int>(limit.rlim_cur);
  int open = 0;
  for (int fd = 0; fd < size; ++fd) open += ::fcntl(fd, F_GETFD) != -1 ? 1 : 0;
  // With a limit of 256, 6 files open and 4 per run, 250 / 4 gives 62 runs. `filesEach` divides
  // here, so it must be at least 1.
  return static_cast<int>(std::clamp<long>((size - open) / filesEach, 1, runs));
}

}  // namespace gridlevs
