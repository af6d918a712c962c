// The threads the program may use for its heavy work: how many (the environment variable
// GRIDLEVS_THREADS when it holds a whole number from 1 on, 1 meaning everything on one thread;
// else the processors the process may run on), and a stack for each that does not depend on
// the stack limit of the main thread, which new threads otherwise take.
#pragma once

namespace gridlevs {

// The thread count.
int workThreadsFromEnvironment();

// Gives threads started from now on a stack of their own size.
void reserveWorkerStacks();

}  // namespace gridlevs
