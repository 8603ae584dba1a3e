#pragma once
// A fixed set of threads that run numbered tasks side by side, for the two
// passes over a large file. The thread that hands out the work waits for it
// without spinning, and does what the caller asks at intervals meanwhile
// (the display's chance to look after itself, as while a file is read).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace pairplot {

class WorkPool {
 public:
  using Task = std::function<void(std::size_t task, unsigned worker)>;
  static constexpr std::chrono::milliseconds waitInterval{50};

  // `threads` threads, at least one, started here.
  explicit WorkPool(unsigned threads);
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;
  ~WorkPool();

  unsigned threads() const { return static_cast<unsigned>(workers_.size()); }

  // Runs task(i, worker) for every i below `tasks`, handed out in increasing
  // order to whichever thread is free; `worker` (below threads()) names the
  // thread, so a task may use that thread's own scratch state. Returns when
  // every task has ended, having called whileWaiting about every
  // waitInterval meanwhile. An exception that escapes a task is thrown here
  // once all have ended; the tasks not yet started are then skipped.
  void run(std::size_t tasks, const Task& task, const std::function<void()>& whileWaiting);

 private:
  void serve(const std::stop_token& stop, unsigned worker);

  std::mutex mutex_;
  std::condition_variable_any work_;
  std::condition_variable done_;
  // The job now running, guarded by mutex_: its number, its tasks, the next
  // task to hand out, and how many threads are still at it.
  std::uint64_t job_ = 0;
  const Task* task_ = nullptr;
  std::size_t taskCount_ = 0;
  std::size_t nextTask_ = 0;
  unsigned busyWorkers_ = 0;
  std::exception_ptr failure_;
  // Last: the threads start once everything above exists.
  std::vector<std::jthread> workers_;
};

}  // namespace pairplot
