// The pool's threads as real threads, waiting without spinning.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/work_pool.hpp"
#include "core/worker_signals.hpp"
#include "platform/check.hpp"

namespace pairplot {

// The threads wait for work and for the end on one plain condition variable,
// the end a flag beside the job: the C++ library of the Windows build hangs
// now and then in a wait that a stop token ends.
struct WorkPool::Crew {
  void serve(unsigned worker);

  std::mutex mutex;
  std::condition_variable work;
  std::condition_variable done;
  bool stopping = false;
  // The job now running, guarded by mutex: its number, its tasks, the next
  // task to hand out, and how many threads are still at it.
  std::uint64_t job = 0;
  const Task* task = nullptr;
  std::size_t taskCount = 0;
  std::size_t nextTask = 0;
  unsigned busyWorkers = 0;
  std::exception_ptr failure;
  // Last: the threads start once everything above exists.
  std::vector<std::jthread> workers;
};

WorkPool::WorkPool(unsigned threads, const BeforeStart& beforeStart)
    : crew_(std::make_unique<Crew>()) {
  const unsigned count = std::max(threads, 1u);
  crew_->workers.reserve(count);
  for (unsigned worker = 0; worker < count; ++worker) {
    try {
      if (beforeStart) beforeStart(worker);
      crew_->workers.emplace_back([crew = crew_.get(), worker] { crew->serve(worker); });
    } catch (const std::system_error&) {
      // The threads started serve; the caller sees how many there are.
      return;
    }
  }
}

WorkPool::~WorkPool() {
  {
    const std::lock_guard lock(crew_->mutex);
    crew_->stopping = true;
  }
  crew_->work.notify_all();
  // The jthreads join as the vector goes; each wakes from its wait to the end.
  crew_->workers.clear();
}

unsigned WorkPool::threads() const { return static_cast<unsigned>(crew_->workers.size()); }

void WorkPool::run(std::size_t tasks, const Task& task, const std::function<void()>& whileWaiting) {
  // Without a thread no task would ever run, and the wait would end at once.
  PAIRPLOT_CHECK(threads() > 0);
  Crew& crew = *crew_;
  std::unique_lock lock(crew.mutex);
  crew.task = &task;
  crew.taskCount = tasks;
  crew.nextTask = 0;
  crew.busyWorkers = threads();
  crew.failure = nullptr;
  ++crew.job;
  crew.work.notify_all();
  // The tasks use what the caller holds: nothing leaves here, not even an
  // exception from whileWaiting, before every one has ended.
  std::exception_ptr waitingFailure;
  while (!crew.done.wait_for(lock, waitInterval, [&crew] { return crew.busyWorkers == 0; })) {
    if (!whileWaiting || waitingFailure) continue;
    lock.unlock();
    try {
      whileWaiting();
    } catch (...) {
      waitingFailure = std::current_exception();
    }
    lock.lock();
  }
  crew.task = nullptr;
  if (crew.failure) std::rethrow_exception(std::exchange(crew.failure, nullptr));
  if (waitingFailure) std::rethrow_exception(waitingFailure);
}

void WorkPool::Crew::serve(unsigned worker) {
  keepOutsideSignalsFromThisThread();
  std::uint64_t lastJob = 0;
  std::unique_lock lock(mutex);
  for (;;) {
    work.wait(lock, [&] { return stopping || job != lastJob; });
    if (stopping) return;
    lastJob = job;
    while (nextTask < taskCount) {
      const std::size_t index = nextTask++;
      lock.unlock();
      try {
        (*task)(index, worker);
      } catch (...) {
        lock.lock();
        if (!failure) failure = std::current_exception();
        nextTask = taskCount;
        continue;
      }
      lock.lock();
    }
    if (--busyWorkers == 0) done.notify_one();
  }
}

}  // namespace pairplot
