// The host's table of the signals after which it tidies up is the system's
// list of the signals whose default ends a process: one it left out would
// end the run with the terminal still taken over.
#include "host/ending_signals.hpp"

#include <gtest/gtest.h>

#include <set>

#include "tests/support/ending_signals.hpp"

namespace pairplot {
namespace {

TEST(EndingSignals, AreEverySignalWhoseDefaultEndsTheProcessApartFromTheFaults) {
  std::set<int> visited;
  forEachEndingSignal([&visited](int signal) { EXPECT_TRUE(visited.insert(signal).second); });
  std::set<int> expected;
  for (const int signal : testing::endingSignals()) expected.insert(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) expected.insert(signal);
  EXPECT_EQ(visited, expected);
}

}  // namespace
}  // namespace pairplot
