// The threads that run the parts of a pass.
#include "core/work_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <vector>

namespace pairplot {
namespace {

TEST(WorkPool, RunsEveryTaskOnceOnTheNamedThreads) {
  WorkPool pool(4);
  EXPECT_EQ(pool.threads(), 4u);
  for (const std::size_t tasks : {0u, 1u, 3u, 100u}) {
    std::vector<std::atomic<int>> runs(tasks);
    std::atomic<bool> workerInRange{true};
    pool.run(
        tasks,
        [&](std::size_t task, unsigned worker) {
          ++runs[task];
          if (worker >= 4) workerInRange = false;
        },
        nullptr);
    for (const auto& count : runs) EXPECT_EQ(count, 1);
    EXPECT_TRUE(workerInRange);
  }
}

// Long enough never to run out on a slow machine: only a broken pool
// waits this long, and the test then fails instead of hanging.
constexpr auto neverInATest = std::chrono::seconds(60);

// The task can end only once the waiting thread has been called three times,
// so the calls come while the task runs, repeatedly, on the caller's thread.
TEST(WorkPool, TheWaitingThreadIsCalledAtIntervals) {
  WorkPool pool(2);
  constexpr int callsNeeded = 3;
  int calls = 0;
  bool onCallersThread = true;
  std::binary_semaphore enoughCalls{0};
  std::atomic<bool> taskReleased{false};
  const std::thread::id caller = std::this_thread::get_id();
  pool.run(
      1, [&](std::size_t, unsigned) { taskReleased = enoughCalls.try_acquire_for(neverInATest); },
      [&] {
        onCallersThread = onCallersThread && std::this_thread::get_id() == caller;
        if (++calls == callsNeeded) enoughCalls.release();
      });
  EXPECT_TRUE(taskReleased) << "called " << calls << " times while the task ran";
  EXPECT_TRUE(onCallersThread);
  const int callsWhenDone = calls;
  pool.run(
      0, [](std::size_t, unsigned) {}, [&calls] { ++calls; });
  EXPECT_EQ(calls, callsWhenDone) << "nothing to wait for, so no call";
}

TEST(WorkPool, AnEscapingExceptionReachesTheCallerAndThePoolGoesOn) {
  WorkPool pool(3);
  EXPECT_THROW(pool.run(
                   50,
                   [](std::size_t task, unsigned) {
                     if (task == 7) throw std::runtime_error("task 7");
                   },
                   nullptr),
               std::runtime_error);
  std::atomic<int> runs{0};
  pool.run(
      10, [&runs](std::size_t, unsigned) { ++runs; }, nullptr);
  EXPECT_EQ(runs, 10);
}

// The tasks may use what the caller holds, so the caller's waiting work
// failing must not let it leave before they end: here they are still waiting
// to be let go when it fails.
TEST(WorkPool, AFailureWhileWaitingWaitsForTheTasks) {
  constexpr int tasks = 4;
  WorkPool pool(2);
  std::counting_semaphore<tasks> letGo{0};
  std::atomic<int> ended{0};
  EXPECT_THROW(pool.run(
                   tasks,
                   [&](std::size_t, unsigned) {
                     if (letGo.try_acquire_for(neverInATest)) ++ended;
                   },
                   [&letGo] {
                     letGo.release(tasks);
                     throw std::runtime_error("display gone");
                   }),
               std::runtime_error);
  EXPECT_EQ(ended, tasks);
}

TEST(WorkPool, AtLeastOneThread) { EXPECT_EQ(WorkPool(0).threads(), 1u); }

}  // namespace
}  // namespace pairplot
