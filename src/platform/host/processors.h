// How many threads the program may use for its heavy work: the environment variable
// GRIDLEVS_THREADS when it holds a whole number from 1 on (1: everything on one thread), else
// the processors the process may run on.
#pragma once

namespace gridlevs {

int workThreadsFromEnvironment();

}  // namespace gridlevs
