// A temporary file of the run is gone however the process ends: each signal
// whose default ends the process removes it first, and still ends the
// process by that signal; a signal ignored from the start stays ignored.
#include "host/posix/temporary_name_guard.hpp"

#include <sys/mman.h>
#include <sys/resource.h>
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

// How the child ends while its file is armed.
enum class Ending { sent, fault };

// In a child: a file made through the guard, then the signal sent to the
// process (from another thread's point of view, with kill), or a real
// fault. The child dumps no core.
Ended createThenSignal(const std::string& folder, int signal, bool ignoredBefore,
                       Ending ending = Ending::sent) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (ignoredBefore) std::signal(signal, SIG_IGN);
    TemporaryNameGuard guard;
    std::string pattern = folder + "/.pp-XXXXXX";
    if (guard.create(pattern) < 0) ::_exit(90);
    if (ending == Ending::fault) {
      // A write to a page that may only be read: a fault the processor
      // raises, which no sanitizer's check comes before.
      void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (page == MAP_FAILED) ::_exit(91);
      *static_cast<volatile int*>(page) = 1;
    }
    ::kill(::getpid(), signal);
    guard.disarm();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return {WTERMSIG(status), -1};
  return {0, WEXITSTATUS(status)};
}

// The sanitizer build's runtime reports these faults itself, and ends the
// process with its own status.
bool sanitizerHandles(int signal) {
#if defined(__SANITIZE_ADDRESS__)
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE;
#else
  static_cast<void>(signal);
  return false;
#endif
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

// The signals of a crash, sent from outside (kill -SEGV, timeout -s ABRT)
// or raised by a real fault: the file goes either way, and the process
// still ends by the signal (or, in the sanitizer build, by the sanitizer's
// report of a fault, which it handles itself).
TEST(TemporaryNameGuard, ACrashSignalSentOrRaisedRemovesTheFile) {
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string folder = testing::temporaryDirectory();
    const Ended ended = createThenSignal(folder, signal, false);
    if (!sanitizerHandles(signal)) {
      EXPECT_EQ(ended.signal, signal);
    }
    EXPECT_TRUE(ended.signal != 0 || ended.status != 0);
    EXPECT_EQ(filesIn(folder), 0u);
  }
  const std::string folder = testing::temporaryDirectory();
  const Ended ended = createThenSignal(folder, SIGSEGV, false, Ending::fault);
  if (!sanitizerHandles(SIGSEGV)) {
    EXPECT_EQ(ended.signal, SIGSEGV);
  }
  EXPECT_TRUE(ended.signal != 0 || ended.status != 0);
  EXPECT_EQ(filesIn(folder), 0u);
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
