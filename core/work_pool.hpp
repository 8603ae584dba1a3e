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

  // Called with a thread's number before it is started: the seam where a
  // test makes a start fail as the system may, with std::system_error.
  using BeforeStart = std::function<void(unsigned worker)>;

  // `threads` threads (at least one asked for), started here as far as the
  // system allows: a start it refuses (std::system_error, as when the
  // process may have no more threads or no room for a thread's stack) ends
  // the starting, and the pool has the threads started before it, perhaps
  // none. Nothing escapes.
  explicit WorkPool(unsigned threads, const BeforeStart& beforeStart = {});
  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;
  ~WorkPool();

  // The threads started.
  unsigned threads() const;

  // With at least one thread started: runs task(i, worker) for every i below `tasks`, handed out in
  // increasing order to whichever thread is free; `worker` (below threads()) names the thread, so a
  // task may use that thread's own scratch state. Returns when every task has ended, having called
  // whileWaiting about every waitInterval meanwhile. An exception that escapes a task is thrown
  // here once all have ended; the tasks not yet started are then skipped.
  void run(std::size_t tasks, const Task& task, const std::function<void()>& whileWaiting);

 private:
  struct Crew;
  std::unique_ptr<Crew> crew_;
};

}  // namespace pairplot
