#pragma once
// A fixed set of threads that run numbered tasks side by side, for the two
// passes over a large file. The thread that hands out the work waits for it
// without spinning, and does what the caller asks at intervals meanwhile
// (the display's chance to look after itself, as while a file is read).
//
// The threads themselves live in a room chosen by the build: real threads
// (work_pool_threads.cpp), or, on a host whose programs get one thread (a
// page in a browser), the tasks in turn on the calling thread
// (work_pool_one_thread.cpp).
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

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

  unsigned threads() const;

  // Runs task(i, worker) for every i below `tasks`, handed out in increasing
  // order to whichever thread is free; `worker` (below threads()) names the
  // thread, so a task may use that thread's own scratch state. Returns when
  // every task has ended, having called whileWaiting about every
  // waitInterval meanwhile. An exception that escapes a task is thrown here
  // once all have ended; the tasks not yet started are then skipped.
  void run(std::size_t tasks, const Task& task, const std::function<void()>& whileWaiting);

 private:
  struct Crew;
  std::unique_ptr<Crew> crew_;
};

}  // namespace pairplot
