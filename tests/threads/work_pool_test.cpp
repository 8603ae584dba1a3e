// The threads that run the parts of a pass.
#include "core/work_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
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

TEST(WorkPool, TheWaitingThreadIsCalledAtIntervals) {
  WorkPool pool(2);
  int calls = 0;
  pool.run(
      1, [](std::size_t, unsigned) { std::this_thread::sleep_for(4 * WorkPool::waitInterval); },
      [&calls] { ++calls; });
  EXPECT_GE(calls, 1);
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
// failing must not let it leave before they end.
TEST(WorkPool, AFailureWhileWaitingWaitsForTheTasks) {
  WorkPool pool(2);
  std::atomic<int> ended{0};
  EXPECT_THROW(pool.run(
                   4,
                   [&ended](std::size_t, unsigned) {
                     std::this_thread::sleep_for(2 * WorkPool::waitInterval);
                     ++ended;
                   },
                   [] { throw std::runtime_error("display gone"); }),
               std::runtime_error);
  EXPECT_EQ(ended, 4);
}

TEST(WorkPool, AtLeastOneThread) { EXPECT_EQ(WorkPool(0).threads(), 1u); }

}  // namespace
}  // namespace pairplot
