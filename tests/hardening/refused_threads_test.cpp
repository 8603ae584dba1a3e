// The program itself under limits that refuse it threads or memory for
// them: a process that may have no more threads, and one whose address
// space has no room for many threads' stacks. It draws with the threads it
// can have, or with none, the picture one thread draws, and says nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/emulation.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_copy.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot::testing {
namespace {

struct Drawn {
  int exitStatus = -1;
  std::string standardError;
  std::string snapshot;
};

Drawn drawUnder(const std::string& directory, const std::vector<std::string>& launcher,
                const char* threads, const std::string& program) {
  WholeRunOptions options;
  options.arguments = {"large.dat"};
  options.workingDirectory = directory;
  options.launcher = launcher;
  options.program = program;
  options.environment["PAIRPLOT_THREADS"] = threads;
  // Where the run's user may write them.
  const std::string snapshot = directory + "/large.png";
  options.snapshot = false;
  options.environment["PAIRPLOT_SNAPSHOT"] = snapshot;
  options.environment["PAIRPLOT_SCREEN"] = directory + "/screen.txt";
  std::filesystem::remove(snapshot);
  const WholeRun run = runPairplot(options);
  return {run.exitStatus, run.standardError,
          std::filesystem::exists(snapshot) ? readWholeFile(snapshot) : std::string()};
}

TEST(RefusedThreads, AFileOf20MegabytesDrawsAsWithOneThread) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' shadow memory does not fit an address-space limit";
#endif
  PAIRPLOT_SKIP_UNDER_EMULATION("an address-space limit on the emulator");
  if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no prlimit";
  // A directory the unprivileged user may use, for the limit of threads,
  // which does not hold for root.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "pairplot-refused-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string directory = pattern;
  ASSERT_EQ(::chmod(directory.c_str(), 0777), 0);
  std::string content;
  for (int i = 0; content.size() < 20'000'000; ++i) {
    content += std::to_string(i % 5000) + " " + std::to_string((i * 37) % 1001) + "\r\n";
  }
  writeFile(directory + "/large.dat", content);
  // The other user may not reach the build (a clone in root's home): every
  // run starts a copy it may reach.
  const ProgramCopy copy;
  ASSERT_NE(copy.program(), "") << copy.failure();
  const Drawn reference = drawUnder(directory, {}, "1", copy.program());
  ASSERT_EQ(reference.exitStatus, 0) << reference.standardError;
  ASSERT_FALSE(reference.snapshot.empty());

  std::vector<std::pair<std::string, std::vector<std::string>>> limits{
      {"64 MiB of address space (ulimit -v 65536)", {"/usr/bin/prlimit", "--as=67108864", "--"}}};
  if (::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0) {
    for (const char* processes : {"--nproc=1", "--nproc=3"}) {
      limits.push_back({std::string("as another user, ") + processes,
                        {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                         "/usr/bin/prlimit", processes, "--"}});
    }
  } else if (::geteuid() != 0) {
    limits.push_back({"ulimit -u 1", {"/usr/bin/prlimit", "--nproc=1", "--"}});
  }
  for (const auto& [name, launcher] : limits) {
    const Drawn drawn = drawUnder(directory, launcher, "8", copy.program());
    EXPECT_EQ(drawn.exitStatus, 0) << name << ": " << drawn.standardError;
    EXPECT_EQ(drawn.standardError, "") << name;
    EXPECT_TRUE(drawn.snapshot == reference.snapshot) << name << ": another picture";
  }
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace pairplot::testing
