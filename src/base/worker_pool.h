// Work shared out to threads: the one way the program starts threads. A build without threads,
// or a system that refuses one more (a process or memory limit), does the work on the calling
// thread instead, so the work is always done.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace gridlevs {

// Runs work(0) ... work(count - 1), each on a thread of its own, and returns when all have
// returned. The threads are kept, waiting, for the next call (threads of the program's own
// pool, taken where one waits and started where none does). The workers are expected to take their
// tasks from one shared queue, so that any one of them can do all: where a thread cannot be
// started, the calling thread runs that worker itself after the ones already started, and the
// workers after it are not run.
//
// While the threads work, the calling thread calls `whileWaiting` at once and then about every
// `interval` until they are done (a wait for a break key, lines printed as they are ready). An
// exception from a worker or from `whileWaiting` is kept and thrown again once every worker
// has returned; `whileWaiting` is not called again after it threw. Returns how many workers ran
// on threads of their own.
std::size_t runOnWorkers(std::size_t count, const std::function<void(std::size_t worker)>& work,
                         const std::function<void()>& whileWaiting = {},
                         std::chrono::milliseconds interval = std::chrono::milliseconds(5));

// Starts threads ahead of a runOnWorkers call that is to come, until `count` of them wait for
// work, and returns at once: their start (some 60 us each) then overlaps what the calling
// thread does meanwhile. Threads that cannot start are started, or done without, when the
// work comes. A build without threads does nothing.
void startWorkersAhead(std::size_t count);

// Whether the next thread to be started is refused, as a system at its limit refuses it: for
// tests only.
void refuseThreadsForTesting(bool refuse);

}  // namespace gridlevs
