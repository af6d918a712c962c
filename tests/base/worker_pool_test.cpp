// The worker pool: every task done whether threads start or not, and failures thrown once all
// workers have stopped.
#include "base/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/threads.h"

namespace gridlevs {
namespace {

// Tasks 0 .. 99 from one queue; returns how often each was done.
std::vector<int> runTasks(std::size_t workers, std::size_t* onThreads) {
  std::vector<std::atomic<int>> done(100);
  std::atomic<std::size_t> next{0};
  *onThreads = runOnWorkers(workers, [&](std::size_t) {
    for (std::size_t task; (task = next++) < done.size();) ++done[task];
  });
  return {done.begin(), done.end()};
}

TEST(WorkerPool, EveryTaskDoneOnceWithOrWithoutThreads) {
  for (const bool refuse : {false, true}) {
    refuseThreadsForTesting(refuse);
    std::size_t onThreads = 0;
    EXPECT_EQ(runTasks(4, &onThreads), std::vector<int>(100, 1)) << "refused " << refuse;
    EXPECT_EQ(onThreads, refuse || !kHasThreads ? 0u : 4u);
  }
  refuseThreadsForTesting(false);
}

TEST(WorkerPool, FailuresThrownAfterEveryWorkerReturned) {
  // Without threads the calling thread is the one worker: the others are never run.
  if (!kHasThreads) GTEST_SKIP() << "a build without threads runs one worker";
  std::atomic<int> returned{0};
  EXPECT_THROW(runOnWorkers(3,
                            [&](std::size_t worker) {
                              ++returned;
                              if (worker == 1) throw std::runtime_error("worker");
                            }),
               std::runtime_error);
  EXPECT_EQ(returned, 3);

  // A failing watch is called once, and the workers are still waited for.
  std::atomic<bool> release{false};
  int watched = 0;
  EXPECT_THROW(runOnWorkers(
                   2,
                   [&](std::size_t) {
                     while (!release) std::this_thread::yield();
                   },
                   [&] {
                     ++watched;
                     release = true;
                     throw std::logic_error("watch");
                   }),
               std::logic_error);
  EXPECT_EQ(watched, 1);
}

TEST(WorkerPool, TheWatchRunsUntilTheWorkersAreDone) {
  if (!kHasThreads) GTEST_SKIP() << "a build without threads watches only around its one worker";
  std::atomic<int> watched{0};
  runOnWorkers(
      2,
      [&](std::size_t) {
        while (watched < 3) std::this_thread::yield();
      },
      [&] { ++watched; }, std::chrono::milliseconds(1));
  EXPECT_GE(watched, 3);
}

}  // namespace
}  // namespace gridlevs
