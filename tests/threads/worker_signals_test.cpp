// The pool's threads leave the signals sent from outside to the program's own
// thread, and still take the faults they raise themselves.
#include <signal.h>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "core/work_pool.hpp"

namespace pairplot {
namespace {

sigset_t blockedHere() {
  sigset_t set;
  sigemptyset(&set);
  pthread_sigmask(SIG_BLOCK, nullptr, &set);
  return set;
}

TEST(WorkerSignals, PoolThreadsBlockOutsideSignalsButNotFaults) {
  const sigset_t callerBefore = blockedHere();
  std::mutex mutex;
  std::vector<sigset_t> seen;
  WorkPool pool(3);
  pool.run(12,
           [&](std::size_t, unsigned) {
             const sigset_t set = blockedHere();
             const std::scoped_lock lock(mutex);
             seen.push_back(set);
           },
           {});
  ASSERT_EQ(seen.size(), 12u);
  for (const sigset_t& set : seen) {
    for (const int outside : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGWINCH,
                              SIGCONT, SIGTSTP, SIGRTMIN}) {
      EXPECT_EQ(sigismember(&set, outside), 1) << "signal " << outside;
    }
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
      EXPECT_EQ(sigismember(&set, fault), 0) << "signal " << fault;
    }
  }
  // The caller's own mask is its own.
  const sigset_t callerAfter = blockedHere();
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) {
    EXPECT_EQ(sigismember(&callerAfter, signal), sigismember(&callerBefore, signal));
  }
}

}  // namespace
}  // namespace pairplot
