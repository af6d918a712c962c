// The threads the program may use for its heavy work: how many (the environment variable
// GRIDLEVS_THREADS when it holds a whole number from 1 on, 1 meaning everything on one thread;
// else the processors the process may run on), and a stack for each that does not depend on
// the stack limit of the main thread, which new threads otherwise take.
#pragma once

namespace gridlevs {

// The thread count.
int workThreadsFromEnvironment();

// How many of `runs` pieces of work, each holding up to `filesEach` files open at a time, can
// be at work at once: all of them, unless the process's limit of open files, less the ones open
// now, leaves room for fewer (then as many as it has room for, at least one).
int runsWithinFileLimit(int runs, int filesEach);

// Lets every thread allocate from the one heap the process starts with. The C library would
// otherwise set up a heap of its own for each thread at its first allocation (an address range
// of 64 MB reserved and trimmed, its first pages faulted in), which costs a thread that traces
// for a millisecond more than it gains from allocating without a lock (an 87 x 61 map on 3
// threads: 23 page faults and 0.1 ms of processor time fewer); small blocks still come from
// each thread's own cache.
void shareOneHeap();

// Gives threads started from now on a stack of their own size.
void reserveWorkerStacks();

}  // namespace gridlevs
