// The program under address-space limits from 4 MB, where the system can
// hardly load it, to 8 MB, where it draws: at each limit, 100 KB apart, with
// one thread and with 32, the run either draws the right snapshot and ends
// with 0, or leaves the older snapshot as it was, says why in one line and
// ends with 1 (no memory for the run) or 3 (none for the snapshot). It never
// aborts (134), and never ends with 0 having written a file that is not the
// picture. At the lowest limits (below about 4.2 MB for the default build)
// the system's loader cannot map the C library and ends the process before
// any of the program runs, with its own line and 127; Debian 13's loader,
// at the last limit below the one the program starts in (4.5 MB there),
// faults in its own start instead and says nothing (139). Those too leave
// the older file alone, and happen at no limit above one the program ran in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/emulation.hpp"
#include "tests/support/files.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot::testing {
namespace {

struct Limited {
  int exitStatus = -1;
  std::string standardError;
  std::string snapshot;
};

Limited drawWithin(const std::string& directory, unsigned kilobytes, const char* threads) {
  const std::string snapshot = directory + "/graph.png";
  writeFile(snapshot, "older");
  WholeRunOptions options;
  options.arguments = {"data.dat"};
  options.workingDirectory = directory;
  options.snapshot = false;
  options.environment["PAIRPLOT_SNAPSHOT"] = snapshot;
  options.environment["PAIRPLOT_THREADS"] = threads;
  if (kilobytes != 0) {
    options.launcher = {"/usr/bin/prlimit", "--as=" + std::to_string(kilobytes * 1024), "--"};
  }
  const WholeRun run = runPairplot(options);
  return {run.exitStatus, run.standardError, readWholeFile(snapshot)};
}

TEST(MemoryLimits, EveryLimitFrom4To8MegabytesDrawsOrSaysWhyInOneLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#endif
  PAIRPLOT_SKIP_UNDER_EMULATION("an address-space limit on the emulator");
  if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no prlimit";
  const std::string directory = temporaryDirectory();
  // Over 1 MB, so that 32 threads read it in parts where they can start.
  std::string content;
  for (int i = 0; content.size() < 1'300'000; ++i) {
    content += std::to_string(i) + " " + std::to_string((i * 37) % 1001) + "\r\n";
  }
  writeFile(directory + "/data.dat", content);
  const Limited reference = drawWithin(directory, 0, "1");
  ASSERT_EQ(reference.exitStatus, 0) << reference.standardError;
  ASSERT_NE(reference.snapshot, "older");
  int drawn = 0;
  int refused = 0;
  // The program has run at a lower limit: the loader maps it at this one.
  bool started = false;
  for (unsigned kilobytes = 4000; kilobytes <= 8000; kilobytes += 100) {
    for (const char* threads : {"1", "32"}) {
      SCOPED_TRACE(std::to_string(kilobytes) + " KB, " + threads + " threads");
      const Limited run = drawWithin(directory, kilobytes, threads);
      const bool loaderFaulted = run.exitStatus == 128 + SIGSEGV && run.standardError.empty();
      if (run.exitStatus != 127 && !loaderFaulted) started = true;
      if (run.exitStatus == 0) {
        ++drawn;
        EXPECT_TRUE(run.snapshot == reference.snapshot) << "another picture, or none";
        EXPECT_EQ(run.standardError, "");
        continue;
      }
      EXPECT_EQ(run.snapshot, "older");
      if (run.exitStatus == 127) {
        // The system's loader, before any of the program runs: it says so
        // in its own words, which depend on what it could not map.
        const bool loaderSaidSo =
            run.standardError.find("error while loading shared libraries") != std::string::npos ||
            run.standardError.find("cannot allocate TLS data structures") != std::string::npos;
        EXPECT_TRUE(loaderSaidSo) << run.standardError;
        EXPECT_FALSE(started) << "the loader gave up above a limit the program ran within";
        continue;
      }
      if (loaderFaulted) {
        EXPECT_FALSE(started) << "a fault above a limit the program ran within";
        continue;
      }
      ++refused;
      EXPECT_TRUE(run.exitStatus == 1 || run.exitStatus == 3) << run.exitStatus;
      const std::string line = run.exitStatus == 1
                                   ? "pairplot: out of memory\n"
                                   : "pairplot: cannot write the snapshot " + directory +
                                         "/graph.png: Cannot allocate memory\n";
      EXPECT_EQ(run.standardError, line);
    }
  }
  // The sweep reaches both sides: limits the run fits in, and ones it does not.
  EXPECT_GT(drawn, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace pairplot::testing
