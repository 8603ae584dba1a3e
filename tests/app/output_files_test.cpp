// The files a run is asked to leave (the snapshot, the screen file): a
// failure to make one is one line and exit status 3, with nothing left half
// written; a device, FIFO or link at the path stays what it is.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/emulation.hpp"
#include "tests/support/files.hpp"
#include "tests/support/png_decoder.hpp"
#include "tests/support/process.hpp"
#include "tests/support/program_copy.hpp"
#include "tests/support/whole_run.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif
#ifndef PAIRPLOT_SLOW_WRITES
#error "PAIRPLOT_SLOW_WRITES must name the shim that holds a write"
#endif

namespace pairplot {
namespace {

using testing::readWholeFile;
using testing::runPairplot;
using testing::WholeRun;
using testing::WholeRunOptions;
using testing::writeFile;

// Three pairs: a graph that waits for its key, so the snapshot is written.
constexpr const char* threePairs = "0 0\r\n1 2\r\n2 1\r\n";

std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// A folder holding the data file, readable by anyone (the runs as another
// user read it too).
std::string dataFolder() {
  std::string folder = testing::temporaryDirectory();
  writeFile(folder + "/d.dat", threePairs);
  ::chmod(folder.c_str(), 0755);
  ::chmod((folder + "/d.dat").c_str(), 0644);
  return folder;
}

// Where each output can fail: the path, and what may already be there.
struct FailingPath {
  const char* name;
  std::string folder;  // must hold no more afterwards than before
  std::string path;
  std::string reason;      // the end of the line
  bool olderFile = false;  // a file already at the path, which stays as it was
  bool asNobody = false;   // run as user nobody, to whom the folder is closed
};

std::vector<FailingPath> failingPaths() {
  std::vector<FailingPath> rows;
  const std::string missing = testing::temporaryDirectory();
  rows.push_back(
      {"a missing folder", missing, missing + "/no/such/out", "No such file or directory"});
  const std::string folder = testing::temporaryDirectory();
  std::filesystem::create_directory(folder + "/sub");
  rows.push_back({"a directory", folder, folder + "/sub", "Is a directory"});
  const std::string full = testing::temporaryDirectory();
  ::mknod((full + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7));
  rows.push_back({"a full device", full, full + "/full", "No space left on device"});
  const std::string longName = testing::temporaryDirectory();
  rows.push_back({"a name of 256 bytes", longName, longName + "/" + std::string(256, 'n'),
                  "File name too long"});
  if (::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0) {
    const std::string closed = testing::temporaryDirectory();
    ::chmod(closed.c_str(), 0755);
    // The user may pass through the tests' folder to reach the data and
    // the outputs, but may create nothing in `closed`.
    ::chmod(std::filesystem::path(closed).parent_path().c_str(), 0711);
    rows.push_back(
        {"a folder closed to the user", closed, closed + "/out", "Permission denied", true, true});
  }
  return rows;
}

WholeRunOptions optionsFor(const FailingPath& row, const std::string& data,
                           const std::string& variable, const std::string& good) {
  WholeRunOptions options{.arguments = {"d.dat"}, .workingDirectory = data};
  options.snapshot = false;
  options.environment["PAIRPLOT_SNAPSHOT"] = good + "/good.png";
  options.environment["PAIRPLOT_SCREEN"] = good + "/good.txt";
  options.environment[variable] = row.path;
  if (row.asNobody) {
    // The build may lie where only root may go: the user starts a copy.
    static const testing::ProgramCopy copy;
    EXPECT_NE(copy.program(), "") << copy.failure();
    options.launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    options.program = copy.program();
  }
  return options;
}

void checkFailure(const FailingPath& row, const std::string& variable, const std::string& what) {
  const std::string data = dataFolder();
  const std::string good = testing::temporaryDirectory();
  ::chmod(good.c_str(), 0777);
  if (row.olderFile) writeFile(row.path, "older");
  const std::set<std::string> before = namesIn(row.folder);
  const WholeRun run = runPairplot(optionsFor(row, data, variable, good));
  SCOPED_TRACE(std::string(row.name) + ", " + variable);
  EXPECT_EQ(run.exitStatus, 3);
  const std::string line = "pairplot: cannot write " + what + " " + row.path + ": " + row.reason;
  EXPECT_EQ(linesOf(run.standardError), std::vector<std::string>{line}) << run.standardError;
  EXPECT_EQ(namesIn(row.folder), before);
  if (row.olderFile) {
    EXPECT_EQ(readWholeFile(row.path), "older");
  }
  // The other output is made all the same.
  EXPECT_TRUE(std::filesystem::exists(good + (what == "the snapshot" ? "/good.txt" : "/good.png")));
}

TEST(OutputFiles, EachWayAnOutputCannotBeMadeIsOneLineAndStatus3) {
  for (const FailingPath& row : failingPaths()) {
    checkFailure(row, "PAIRPLOT_SNAPSHOT", "the snapshot");
    checkFailure(row, "PAIRPLOT_SCREEN", "the screen file");
  }
}

// A full file system, not only a device that says so: a tmpfs of 8 KiB
// mounted where only this test process (and the program it runs) sees it.
TEST(OutputFiles, AFullFileSystemLeavesTheOlderFileAndNoTemporary) {
  if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "cannot mount a file system of its own here (needs root)";
  }
  const std::string folder = testing::temporaryDirectory();
  ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=8k"), 0);
  const std::string filler = folder + "/filler";
  writeFile(filler, std::string(4096, 'f'));
  checkFailure({"a full file system", folder, folder + "/out", "No space left on device", true},
               "PAIRPLOT_SNAPSHOT", "the snapshot");
  ::umount(folder.c_str());
}

TEST(OutputFiles, TheRunsOwnFailureStatusStands) {
  const std::string folder = testing::temporaryDirectory();
  WholeRunOptions options{.arguments = {"missing.dat"}, .workingDirectory = dataFolder()};
  options.environment["PAIRPLOT_SCREEN"] = folder + "/no/such/screen.txt";
  const WholeRun run = runPairplot(options);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.standardError.find("pairplot: cannot write the screen file "), std::string::npos)
      << run.standardError;
}

TEST(OutputFiles, ANameOf255BytesIsWritten) {
  const std::string folder = testing::temporaryDirectory();
  const std::string path = folder + "/" + std::string(251, 'n') + ".png";
  WholeRunOptions options{.arguments = {"d.dat"}, .workingDirectory = dataFolder()};
  options.environment["PAIRPLOT_SNAPSHOT"] = path;
  const WholeRun run = runPairplot(options);
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  int width = 0;
  int height = 0;
  const std::string png = readWholeFile(path);
  EXPECT_EQ(testing::decodePngIndices({png.begin(), png.end()}, width, height).size(), 640u * 480u);
  EXPECT_EQ(namesIn(folder).size(), 1u);
}

// The snapshot sent down a pipe, through /dev/stdout or the descriptor's own
// link: the whole PNG arrives, and the program's status is the pipeline's.
TEST(OutputFiles, TheSnapshotGoesDownAPipeWhole) {
  const WholeRun reference =
      runPairplot({.arguments = {"d.dat"}, .workingDirectory = dataFolder()});
  const std::string expected = readWholeFile(reference.snapshotPath);
  ASSERT_FALSE(expected.empty());
  for (const std::string path : {"/dev/stdout", "/proc/self/fd/1"}) {
    WholeRunOptions options{.arguments = {"d.dat"}, .workingDirectory = dataFolder()};
    options.snapshot = false;
    options.environment["PAIRPLOT_SNAPSHOT"] = path;
    options.launcher = {"/bin/bash", "-c", "set -o pipefail; \"$0\" \"$@\" | cat"};
    const WholeRun piped = runPairplot(options);
    EXPECT_EQ(piped.exitStatus, 0) << path << ": " << piped.standardError;
    EXPECT_EQ(piped.standardOutput, expected) << path;
    // Standard output a file: written in place, where the shell opened it.
    options.launcher = {};
    const WholeRun redirected = runPairplot(options);
    EXPECT_EQ(redirected.exitStatus, 0) << path << ": " << redirected.standardError;
    EXPECT_EQ(redirected.standardOutput, expected) << path;
  }
}

TEST(OutputFiles, DevicesFifosAndLinksStayWhatTheyAre) {
  const std::string data = dataFolder();
  const WholeRun reference = runPairplot({.arguments = {"d.dat"}, .workingDirectory = data});
  const std::string expected = readWholeFile(reference.snapshotPath);
  const std::string folder = testing::temporaryDirectory();
  ASSERT_EQ(::mknod((folder + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(folder + "/elsewhere");
  std::filesystem::create_symlink("elsewhere/target.png", folder + "/link.png");
  writeFile(folder + "/elsewhere/target.png", "older");
  ::chmod((folder + "/elsewhere/target.png").c_str(), 0640);
  std::filesystem::create_symlink("elsewhere/new.png", folder + "/dangling.png");

  const auto snapshotTo = [&](const std::string& name, std::vector<std::string> launcher = {}) {
    WholeRunOptions options{.arguments = {"d.dat"}, .workingDirectory = data};
    options.snapshot = false;
    options.environment["PAIRPLOT_SNAPSHOT"] = folder + "/" + name;
    options.launcher = std::move(launcher);
    const WholeRun run = runPairplot(options);
    EXPECT_EQ(run.exitStatus, 0) << name << ": " << run.standardError;
  };
  snapshotTo("null");
  EXPECT_TRUE(std::filesystem::is_character_file(folder + "/null"));
  // The FIFO's reader is started before the program, which waits for it.
  snapshotTo("fifo", {"/bin/bash", "-c",
                      "timeout 30 cat \"" + folder + "/fifo\" >\"" + folder +
                          "/from-fifo\" & \"$0\" \"$@\"; s=$?; wait; exit $s"});
  EXPECT_TRUE(std::filesystem::is_fifo(folder + "/fifo"));
  EXPECT_EQ(readWholeFile(folder + "/from-fifo"), expected);
  snapshotTo("link.png");
  EXPECT_EQ(std::filesystem::read_symlink(folder + "/link.png"), "elsewhere/target.png");
  EXPECT_EQ(readWholeFile(folder + "/elsewhere/target.png"), expected);
  // A file replaced keeps the mode it had.
  struct stat info {};
  ASSERT_EQ(::stat((folder + "/elsewhere/target.png").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  snapshotTo("dangling.png");
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/dangling.png"));
  EXPECT_EQ(readWholeFile(folder + "/elsewhere/new.png"), expected);
  EXPECT_EQ(namesIn(folder + "/elsewhere"), (std::set<std::string>{"new.png", "target.png"}));
}

// The signals whose default ends a process and that a process can catch:
// signal(7)'s list, less SIGKILL, and real-time signals at both ends and
// between.
std::vector<int> catchableEndingSignals() {
  return {SIGHUP,    SIGINT,   SIGQUIT,      SIGILL,       SIGTRAP, SIGABRT, SIGBUS,
          SIGFPE,    SIGUSR1,  SIGSEGV,      SIGUSR2,      SIGPIPE, SIGALRM, SIGTERM,
          SIGSTKFLT, SIGXCPU,  SIGXFSZ,      SIGVTALRM,    SIGPROF, SIGIO,   SIGPWR,
          SIGSYS,    SIGRTMIN, SIGRTMIN + 1, SIGRTMIN + 8, SIGRTMAX};
}

// The program started on d.dat with its snapshot written to `snapshot`,
// each write of the temporary file held until the signal comes; the child
// starts with every signal at its default and dumps no core.
pid_t startHeldRun(const std::string& data, const std::string& snapshot, const std::string& ready) {
  std::vector<std::string> environment{"PATH=/usr/bin:/bin", "PAIRPLOT_DISPLAY=none",
                                       "PAIRPLOT_SNAPSHOT=" + snapshot,
                                       std::string("LD_PRELOAD=") + PAIRPLOT_SLOW_WRITES,
                                       "SLOW_WRITE_NAME=/.pp-", "SLOW_WRITE_READY=" + ready,
                                       // The shim comes before the sanitizer build's runtime.
                                       "ASAN_OPTIONS=verify_asan_link_order=0"};
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = PAIRPLOT_BINARY;
  std::string name = "d.dat";
  char* argv[] = {program.data(), name.data(), nullptr};
  const pid_t child = ::fork();
  if (child != 0) return child;
  for (int signal = 1; signal < NSIG; ++signal) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  const int null = ::open("/dev/null", O_RDWR);
  if (null < 0 || ::chdir(data.c_str()) != 0) ::_exit(126);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  ::execve(argv[0], argv, envp.data());
  ::_exit(127);
}

// A signal that comes while the snapshot is written, sent by a user, a
// shell's timeout or a watchdog: the run ends by that signal (128 + N to a
// shell), and the folder holds what it held before, the older snapshot as
// it was and no temporary file. A fault's signal is among them: the
// sanitizer build reports those itself and ends with its own status.
TEST(OutputFiles, ASignalDuringTheSnapshotsWriteLeavesNoTemporaryFile) {
  if (testing::underEmulation()) {
    GTEST_SKIP() << "the emulator keeps some real-time signals and preloads for itself";
  }
  const std::string data = dataFolder();
  for (const int signal : catchableEndingSignals()) {
    SCOPED_TRACE(strsignal(signal));
    const std::string folder = testing::temporaryDirectory();
    writeFile(folder + "/snapshot.png", "older");
    const std::string ready = testing::temporaryDirectory() + "/ready";
    const pid_t run = startHeldRun(data, folder + "/snapshot.png", ready);
    ASSERT_GT(run, 0);
    const bool held = testing::waitUntil([&] { return testing::fileExists(ready); });
    EXPECT_TRUE(held) << "the snapshot's write never began";
    ::kill(run, held ? signal : SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(run, &status, 0), run);
#if defined(__SANITIZE_ADDRESS__)
    const bool reportedBySanitizer = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE;
#else
    const bool reportedBySanitizer = false;
#endif
    if (!reportedBySanitizer) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    }
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"snapshot.png"});
    EXPECT_EQ(readWholeFile(folder + "/snapshot.png"), "older");
  }
}

TEST(OutputFiles, VersionOrHelpThatCannotBeWrittenIsAFailure) {
  const std::string folder = testing::temporaryDirectory();
  ASSERT_EQ(::mknod((folder + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  WholeRunOptions options{.arguments = {"--version"}};
  options.launcher = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >\"" + folder + "/full\""};
  const WholeRun run = runPairplot(options);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.standardError, "pairplot: write error: No space left on device\n");
  // The usage screen --help asks for goes to standard error without a
  // terminal: where that cannot be written, the run failed too.
  WholeRunOptions help{.arguments = {"--help"}};
  help.launcher = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"" + folder + "/full\""};
  EXPECT_EQ(runPairplot(help).exitStatus, 1);
  help.launcher = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>/dev/null"};
  EXPECT_EQ(runPairplot(help).exitStatus, 0);
}

}  // namespace
}  // namespace pairplot
