/*
 * Each worker runs under a wrapper that catches whatever it throws, so no exception leaves a
 * thread. A counter of running threads, guarded by a mutex, tells the calling thread when to stop
 * its watch loop. Threads are then joined, and only after that is the first kept exception thrown.
 */
#include "base/worker_pool.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "base/threads.h"

namespace gridlevs {
namespace {

std::atomic<bool> refuseThreads{false};

// The first exception of several places, kept to be thrown once everything has stopped.
class FirstFailure {
 public:
  void keep(std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    if (!failure_) failure_ = std::move(failure);
  }
  void throwIfAny() {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::mutex mutex_;
  std::exception_ptr failure_;
};

}  // namespace

void refuseThreadsForTesting(bool refuse) {
  refuseThreads = refuse;
}

std::size_t runOnWorkers(std::size_t count, const std::function<void(std::size_t worker)>& work,
                         const std::function<void()>& whileWaiting,
                         std::chrono::milliseconds interval) {
  if (count == 0) return 0;
  FirstFailure failure;
  const auto guarded = [&](std::size_t worker) {
    try {
      work(worker);
    } catch (...) {
      failure.keep(std::current_exception());
    }
  };

  std::mutex mutex;
  std::condition_variable finished;
  // Counted up before the thread starts, since a quick worker could otherwise take it below zero;
  // a failed start takes its count back.
  std::size_t running = 0;
  std::vector<std::thread> threads;
  std::size_t inlineWorker = count;  // none
  if (!kHasThreads) inlineWorker = 0;
  for (std::size_t worker = 0; kHasThreads && worker < count; ++worker) {
    {
      const std::lock_guard lock(mutex);
      ++running;
    }
    try {
      if (refuseThreads) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      threads.emplace_back([&, worker] {
        guarded(worker);
        const std::lock_guard lock(mutex);
        if (--running == 0) finished.notify_all();
      });
    } catch (const std::exception&) {
      // std::system_error from the system, or std::bad_alloc for the thread's own state.
      {
        const std::lock_guard lock(mutex);
        --running;
      }
      // With count 4 and worker 2 refused, 0 and 1 run on threads, 2 runs here, 3 is dropped and
      // the result is 2.
      inlineWorker = worker;
      break;
    }
  }

  bool watching = static_cast<bool>(whileWaiting);
  const auto watch = [&] {
    if (!watching) return;
    try {
      whileWaiting();
    } catch (...) {
      watching = false;
      failure.keep(std::current_exception());
    }
  };
  if (inlineWorker < count) {
    // The calling thread works too; it watches before and after its part.
    watch();
    guarded(inlineWorker);
  }
  {
    std::unique_lock lock(mutex);
    while (true) {
      // Unlocked during the callback, so that finishing workers need not wait for it; `running` is
      // read again under the lock before sleeping.
      lock.unlock();
      watch();
      lock.lock();
      if (running == 0) break;
      finished.wait_for(lock, interval);
    }
  }
  // The threads use this call's locals by reference, so they must end before it returns or throws.
  for (std::thread& thread : threads) thread.join();
  failure.throwIfAny();
  return threads.size();
}

}  // namespace gridlevs
