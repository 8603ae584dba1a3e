// Threads the system will not start: the pool keeps those it could start,
// and the passes go on with them, or read every line in turn when fewer
// than two started, drawing the same picture.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <system_error>
#include <vector>

#include "core/work_pool.hpp"
#include "tests/support/threaded_run.hpp"
#include "tests/threads/random_data_file.hpp"

namespace pairplot::testing {
namespace {

// Refuses every start from thread `first` on, as a process at its limit of
// threads, or without room for another thread's stack, is refused.
WorkPool::BeforeStart refusingFrom(unsigned first) {
  return [first](unsigned worker) {
    if (worker >= first) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                              "thread start refused");
    }
  };
}

TEST(WorkPool, KeepsTheThreadsStartedBeforeARefusal) {
  for (const unsigned started : {0u, 1u, 3u}) {
    WorkPool pool(4, refusingFrom(started));
    EXPECT_EQ(pool.threads(), started);
    if (started == 0) continue;
    std::vector<std::atomic<int>> runs(50);
    std::atomic<bool> workerInRange{true};
    pool.run(
        runs.size(),
        [&](std::size_t task, unsigned worker) {
          ++runs[task];
          if (worker >= started) workerInRange = false;
        },
        nullptr);
    for (const auto& count : runs) EXPECT_EQ(count, 1);
    EXPECT_TRUE(workerInRange);
  }
}

TEST(ThreadedPasses, RefusedThreadsLeaveTheWorkToThoseThatStarted) {
  RandomDataFile random(31, LineMix{});
  const std::string file = random.make(3000);
  const RunRecord reference = runWithThreads(file, PassThreads{});
  for (const unsigned started : {0u, 1u, 2u, 3u}) {
    PassThreads threads = threadsCutting(4, file.size() / 10);
    threads.beforeThreadStart = refusingFrom(started);
    const RunRecord record = runWithThreads(file, threads);
    SCOPED_TRACE(std::to_string(started) + " threads started");
    EXPECT_EQ(differenceBetween(reference, record), "");
    EXPECT_EQ(record.report.fallbacks, 4 - started);
    // One thread would read the parts in turn, slower than the lines.
    EXPECT_EQ(record.report.threads, started < 2 ? 0 : started);
    EXPECT_EQ(record.report.drawnAhead, started < 2 ? 0 : record.report.parts);
    EXPECT_EQ(record.report.joined, record.report.parts);
  }
}

}  // namespace
}  // namespace pairplot::testing
