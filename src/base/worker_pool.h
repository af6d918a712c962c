// Work shared out to threads: the one way the program itself starts threads (the GDAL module,
// loaded apart from it, starts its raster readers on its own). A build without threads,
// or a system that refuses one more (a process or memory limit), does the work on the calling
// thread instead, so the work is always done.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace gridlevs {

// Runs work(0) ... work(count - 1), each on a thread of its own, and returns when all have
// returned. The workers are expected to take their tasks from one shared queue, so that any one
// of them can do all: where a thread cannot be started, the calling thread runs that worker
// itself after the ones already started, and the workers after it are not run.
//
// While the threads work, the calling thread calls `whileWaiting` at once and then about every
// `interval` until they are done (a wait for a break key, lines printed as they are ready). An
// exception from a worker or from `whileWaiting` is kept and thrown again once every worker
// has returned; `whileWaiting` is not called again after it threw. Returns how many workers ran
// on threads of their own.
std::size_t runOnWorkers(std::size_t count, const std::function<void(std::size_t worker)>& work,
                         const std::function<void()>& whileWaiting = {},
                         std::chrono::milliseconds interval = std::chrono::milliseconds(5));

// Whether the next thread to be started is refused, as a system at its limit refuses it: for
// tests only.
void refuseThreadsForTesting(bool refuse);

}  // namespace gridlevs
