/*
 * Numbered tasks are handed out under one mutex to a fixed set of threads. run publishes a job by
 * raising its number, then waits until no worker is busy; serve, on each thread, takes indices
 * until none are left and counts itself out. The mutex is released while a task or whileWaiting
 * runs.
 */
#include "core/work_pool.hpp"

#include <algorithm>

namespace pairplot {

WorkPool::WorkPool(unsigned threads) {
  const unsigned count = std::max(threads, 1u);
  workers_.reserve(count);
  for (unsigned worker = 0; worker < count; ++worker) {
    workers_.emplace_back([this, worker](const std::stop_token& stop) { serve(stop, worker); });
  }
}

WorkPool::~WorkPool() {
  for (std::jthread& worker : workers_) worker.request_stop();
  // The jthreads join as the vector goes; each wakes from its wait on the
  // stop request.
  workers_.clear();
}

void WorkPool::run(std::size_t tasks, const Task& task, const std::function<void()>& whileWaiting) {
  std::unique_lock lock(mutex_);
  task_ = &task;
  taskCount_ = tasks;
  nextTask_ = 0;
  // Each thread counts itself out once per job, even when it got no task, so a run of zero tasks
  // ends too.
  busyWorkers_ = threads();
  failure_ = nullptr;
  ++job_;
  work_.notify_all();
  while (!done_.wait_for(lock, waitInterval, [this] { return busyWorkers_ == 0; })) {
    lock.unlock();
    if (whileWaiting) whileWaiting();
    lock.lock();
  }
  task_ = nullptr;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WorkPool::serve(const std::stop_token& stop, unsigned worker) {
  std::uint64_t lastJob = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!work_.wait(lock, stop, [&] { return job_ != lastJob; })) return;
    lastJob = job_;
    while (nextTask_ < taskCount_) {
      const std::size_t index = nextTask_++;
      lock.unlock();
      try {
        (*task_)(index, worker);
      } catch (...) {
        lock.lock();
        if (!failure_) failure_ = std::current_exception();
        // No further index is handed out; tasks already running on other threads still finish.
        nextTask_ = taskCount_;
        continue;
      }
      lock.lock();
    }
    if (--busyWorkers_ == 0) done_.notify_one();
  }
}

}  // namespace pairplot
