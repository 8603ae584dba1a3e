// The waits of the tests' program runners end on every path: a child's
// status is taken once, and a child the system reaped itself (SIGCHLD
// ignored, as a parent may leave it for the tests) ends the wait with an
// error instead of a wait that never ends.
#include "tests/support/process.hpp"

#include <signal.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/whole_run.hpp"

namespace pairplot::testing {
namespace {

// SIGCHLD ignored for as long as it lives: the system reaps the children.
class IgnoredChildSignal {
 public:
  IgnoredChildSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGCHLD, &ignore, &before_);
  }
  IgnoredChildSignal(const IgnoredChildSignal&) = delete;
  IgnoredChildSignal& operator=(const IgnoredChildSignal&) = delete;
  ~IgnoredChildSignal() { ::sigaction(SIGCHLD, &before_, nullptr); }

 private:
  struct sigaction before_ {};
};

TEST(WaitForChild, TakesTheStatusOnceThenFindsNoChild) {
  const pid_t pid = startCommand({"sh", "-c", "exit 7"}, "/dev/null");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(waitForChild(pid), 7);
  EXPECT_EQ(waitForChild(pid), -1);
  const IgnoredChildSignal ignored;
  const pid_t reapedBySystem = startCommand({"true"}, "/dev/null");
  ASSERT_GT(reapedBySystem, 0);
  EXPECT_EQ(waitForChild(reapedBySystem), -1);
}

TEST(RunPairplot, SaysSoWhenTheSystemReapedTheProgram) {
  const IgnoredChildSignal ignored;
  EXPECT_THROW(runPairplot({.arguments = {"?"}}), std::runtime_error);
}

}  // namespace
}  // namespace pairplot::testing
