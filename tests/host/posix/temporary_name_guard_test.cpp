// A temporary file of the run is gone however the process ends: each signal
// whose default ends the process removes it first, and still ends the
// process by that signal; a signal ignored from the start stays ignored.
#include "host/posix/temporary_name_guard.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/emulation.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

struct Ended {
  int signal = 0;  // 0: exited
  int status = -1;
};

// In a child: a file made through the guard, then the signal sent to the
// process (from another thread's point of view, with kill). The child
// leaves the file's name in `named` first.
Ended createThenSignal(const std::string& folder, int signal, bool ignoredBefore) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (ignoredBefore) std::signal(signal, SIG_IGN);
    TemporaryNameGuard guard;
    std::string pattern = folder + "/.pp-XXXXXX";
    if (guard.create(pattern) < 0) ::_exit(90);
    ::kill(::getpid(), signal);
    guard.disarm();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return {WTERMSIG(status), -1};
  return {0, WEXITSTATUS(status)};
}

std::size_t filesIn(const std::string& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(TemporaryNameGuard, EveryEndingSignalRemovesTheFileAndStillEndsTheProcess) {
  std::vector<int> signals{SIGHUP,    SIGINT,  SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                           SIGVTALRM, SIGPROF, SIGXFSZ, SIGIO,   SIGPWR,  SIGRTMIN};
  // qemu-user keeps the highest real-time signals for itself: a program it
  // runs never receives them.
  if (!testing::underEmulation()) signals.push_back(SIGRTMAX);
  for (const int signal : signals) {
    SCOPED_TRACE(strsignal(signal));
    const std::string folder = testing::temporaryDirectory();
    const Ended ended = createThenSignal(folder, signal, false);
    EXPECT_EQ(ended.signal, signal);
    EXPECT_EQ(filesIn(folder), 0u);
  }
}

TEST(TemporaryNameGuard, ASignalIgnoredFromTheStartStaysIgnored) {
  const std::string folder = testing::temporaryDirectory();
  const Ended ended = createThenSignal(folder, SIGUSR1, true);
  EXPECT_EQ(ended.signal, 0);
  EXPECT_EQ(ended.status, 0);
  // Nothing removed it: the owner renames or removes it itself.
  EXPECT_EQ(filesIn(folder), 1u);
}

}  // namespace
}  // namespace pairplot
