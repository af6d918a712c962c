#include "base/worker_pool.h"

#include <atomic>
#include <condition_variable>
#include <deque>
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

// The threads started so far: each runs the task it was started with, then waits for the next
// one. A task is handed only to a thread that is waiting and not promised to another task, so
// that every task has a thread of its own (a worker that runs workers of its own, as a batch
// does, never waits for itself). The pool is never destroyed: threads still waiting when the
// process ends end with it.
class ThreadPool {
 public:
  using Task = std::function<void()>;

  // Hands `task` to a waiting thread, or starts one for it; false where the system refuses a
  // thread (std::system_error, std::bad_alloc).
  bool run(Task task) {
    {
      const std::lock_guard lock(mutex_);
      if (waiting_ + starting_ > tasks_.size()) {
        tasks_.push_back(std::move(task));
        wake_.notify_one();
        return true;
      }
    }
    return start(std::move(task));
  }

  // Starts threads until `count` of them wait for tasks; returns without waiting for them.
  void startAhead(std::size_t count) {
    std::size_t free = 0;
    {
      const std::lock_guard lock(mutex_);
      free = waiting_ + starting_ - std::min(tasks_.size(), waiting_ + starting_);
    }
    for (; free < count; ++free) {
      if (!start({})) return;
    }
  }

 private:
  bool start(Task first) {
    if (refuseThreads) return false;
    const bool idle = !first;
    {
      const std::lock_guard lock(mutex_);
      if (idle) ++starting_;
    }
    try {
      std::thread([this, idle, first = std::move(first)]() mutable {
        if (first) first();
        first = {};
        serve(idle);
      }).detach();
      return true;
    } catch (const std::exception&) {
      const std::lock_guard lock(mutex_);
      if (idle) --starting_;
      return false;
    }
  }

  void serve(bool startedIdle) {
    std::unique_lock lock(mutex_);
    if (startedIdle) --starting_;
    while (true) {
      ++waiting_;
      wake_.wait(lock, [&] { return !tasks_.empty(); });
      --waiting_;
      Task task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();  // guarded by the caller: it throws nothing
      task = {};
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  std::size_t waiting_ = 0;   // threads waiting for a task
  std::size_t starting_ = 0;  // threads started without a task that do not wait yet
};

ThreadPool& pool() {
  static ThreadPool* const threads = new ThreadPool;
  return *threads;
}

}  // namespace

void refuseThreadsForTesting(bool refuse) {
  refuseThreads = refuse;
}

void startWorkersAhead(std::size_t count) {
  if (kHasThreads && count > 0) pool().startAhead(count);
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
  std::size_t running = 0;
  std::size_t onThreads = 0;
  std::size_t inlineWorker = count;  // none
  if (!kHasThreads) inlineWorker = 0;
  for (std::size_t worker = 0; kHasThreads && worker < count; ++worker) {
    {
      const std::lock_guard lock(mutex);
      ++running;
    }
    // A thread refused for testing is refused from the pool too, so that the fallback is met.
    const bool handed = !refuseThreads && pool().run([&, worker] {
      guarded(worker);
      const std::lock_guard lock(mutex);
      if (--running == 0) finished.notify_all();
    });
    if (!handed) {
      {
        const std::lock_guard lock(mutex);
        --running;
      }
      inlineWorker = worker;
      break;
    }
    ++onThreads;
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
      lock.unlock();
      watch();
      lock.lock();
      if (running == 0) break;
      finished.wait_for(lock, interval);
    }
  }
  failure.throwIfAny();
  return onThreads;
}

}  // namespace gridlevs
