// Whole runs of the real binaries: what the screen shows for each way the
// data file can be named, read and rejected.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_copy.hpp"
#include "tests/support/whole_run.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif
#ifndef PAIRPLOT_NUMBERS_BINARY
#error "PAIRPLOT_NUMBERS_BINARY must name the pairplot-numbers executable"
#endif

namespace pairplot::testing {
namespace {

const std::vector<std::string> notFoundScreen{"Pairplotter version 1.0", "",
                                              "Error - File not found"};

std::vector<std::string> firstRows(const WholeRun& run, std::size_t count) {
  std::vector<std::string> rows(
      run.screen.begin(),
      run.screen.begin() + static_cast<std::ptrdiff_t>(std::min(count, run.screen.size())));
  return rows;
}

bool isReport(const std::string& row, int error) {
  return std::regex_match(
      row, std::regex("Error " + std::to_string(error) + " at pgm-ctr: [1-9][0-9]*"));
}

// A run in a fresh directory holding `files`; CGASNOWCHK=Y keeps the display
// out of the graphics mode, so a good file ends with the report of error 5
// right after its first pass.
WholeRun runIn(const std::vector<std::pair<std::string, std::string>>& files,
               const std::vector<std::string>& arguments, bool refuseGraphics = true) {
  WholeRunOptions options;
  options.workingDirectory = temporaryDirectory();
  for (const auto& [name, content] : files) {
    const std::filesystem::path path = options.workingDirectory + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    writeFile(path.string(), content);
  }
  options.arguments = arguments;
  if (refuseGraphics) options.environment["CGASNOWCHK"] = "Y";
  options.snapshot = false;
  return runPairplot(options);
}

TEST(WholeRunData, ShowsTheNotFoundScreenForNamesThatOpenNothing) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases{
      {"a missing file", {"missing.dat"}},
      {"a missing directory", {"nodir/data.dat"}},
      {"a directory", {"sub"}},
      {"a wildcard", {"*.dat"}},
      {"the null device", {"NULL:"}},
      {"the printer", {"lpt1:"}},
  };
  for (const auto& [what, arguments] : cases) {
    const WholeRun run = runIn({{"sub/inner.dat", "1 2\r\n"}, {"x.dat", "1 2\r\n"}}, arguments);
    EXPECT_EQ(run.exitStatus, 2) << what;
    EXPECT_EQ(firstRows(run, 4), (std::vector<std::string>{notFoundScreen[0], notFoundScreen[1],
                                                           notFoundScreen[2], ""}))
        << what;
  }
}

TEST(WholeRunData, ReportsASerialPortWithoutTrappingIt) {
  const WholeRun run = runIn({}, {"COM1:"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(firstRows(run, 3), (std::vector<std::string>{"", "Error 244", ""}));
}

TEST(WholeRunData, ReportsTheKeyboardDeviceAtTheFirstEndTest) {
  const WholeRun run = runIn({}, {"kybd:"});
  ASSERT_GE(run.screen.size(), 2u);
  EXPECT_EQ(run.screen[0], "");
  EXPECT_TRUE(isReport(run.screen[1], 54)) << run.screen[1];
}

TEST(WholeRunData, ReportsALineBeyond2030Bytes) {
  const WholeRun run =
      runIn({{"long.dat", "1 2\r\n" + std::string(2031, '1') + "\r\n"}}, {"long.dat"});
  ASSERT_GE(run.screen.size(), 2u);
  EXPECT_EQ(run.screen[0], "");
  EXPECT_TRUE(isReport(run.screen[1], 15)) << run.screen[1];
}

TEST(WholeRunData, PrintsErrorInDataOnceForBadLines) {
  const WholeRun run = runIn({{"head.dat", "X Y\r\n1 2\r\n\r\n3 4\r\nend\r\n"}}, {"head.dat"});
  ASSERT_GE(run.screen.size(), 3u);
  EXPECT_EQ(run.screen[0], "Error in data");
  EXPECT_EQ(run.screen[1], "");
  EXPECT_TRUE(isReport(run.screen[2], 5)) << run.screen[2];
  EXPECT_EQ(std::count(run.screen.begin(), run.screen.end(), "Error in data"), 1);
}

TEST(WholeRunData, OpensANameTypedInAnotherLetterCase) {
  // A trailing blank, as a DOS prompt would pass it, finds the file too.
  for (const char* typed : {"data.dat", "DATA.DAT", "dAtA.DaT", "runs\\DATA.DAT", "data.dat "}) {
    const WholeRun run =
        runIn({{"Data.Dat", "1 2\r\n3 4\r\n"}, {"Runs/Data.dat", "1 2\r\n"}}, {typed});
    ASSERT_GE(run.screen.size(), 2u) << typed;
    EXPECT_EQ(run.screen[0], "") << typed;
    EXPECT_TRUE(isReport(run.screen[1], 5)) << typed << ": " << run.screen[1];
  }
}

TEST(WholeRunData, SurfacesAnOverflowAsErrorSixAtTheNextError) {
  const WholeRun run = runIn({{"big.dat", "1 2\r\n5 1e39\r\n"}}, {"big.dat"});
  ASSERT_GE(run.screen.size(), 2u);
  EXPECT_EQ(run.screen[0], "");
  EXPECT_TRUE(isReport(run.screen[1], 6)) << run.screen[1];
}

// With data.dat and Data.dat side by side, each name draws its own file.
TEST(WholeRunData, EachOfTwoNamesDifferingInCaseDrawsItsOwnFile) {
  WholeRunOptions options;
  options.workingDirectory = temporaryDirectory();
  writeFile(options.workingDirectory + "/data.dat", "0 0\r\n1 1\r\n");
  writeFile(options.workingDirectory + "/Data.dat", "0 0\r\n1 1\r\n0 1\r\n");
  std::vector<std::string> pictures;
  for (const char* name : {"data.dat", "Data.dat"}) {
    options.arguments = {name};
    const WholeRun run = runPairplot(options);
    EXPECT_EQ(run.exitStatus, 0) << name;
    ASSERT_TRUE(run.snapshotWritten) << name;
    std::ifstream in(run.snapshotPath, std::ios::binary);
    pictures.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(pictures[0], pictures[1]);
  // The lower-case file alone: its own picture again.
  const std::string lowerOnly = temporaryDirectory();
  writeFile(lowerOnly + "/data.dat", "0 0\r\n1 1\r\n");
  options.workingDirectory = lowerOnly;
  options.arguments = {"DATA.DAT"};
  const WholeRun run = runPairplot(options);
  std::ifstream in(run.snapshotPath, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            pictures[0]);
}

// A run through bash, with `script` given the binary as $0, in `directory`;
// pipes are kept in `spools`.
WholeRun runScript(const std::string& directory, const std::string& spools,
                   const std::string& script) {
  WholeRunOptions options;
  options.workingDirectory = directory;
  options.launcher = {"/bin/bash", "-c", script};
  options.environment["TMPDIR"] = spools;
  return runPairplot(options);
}

std::string snapshotOf(const WholeRun& run) {
  if (!run.snapshotWritten) return "";
  return readWholeFile(run.snapshotPath);
}

// A pipe, a process substitution and a FIFO fed by a writer are read once
// and drawn as the same bytes in a file are, picture byte for byte; nothing
// is left where the pipe was kept.
TEST(WholeRunData, PipesAreDrawnAsTheFileTheyCarry) {
  const std::string directory = temporaryDirectory();
  const std::string spools = temporaryDirectory();
  std::string content;
  for (int i = 0; content.size() < 150'000; ++i) {
    content += std::to_string(i) + " " + std::to_string((i * 37) % 101) + "\r\n";
  }
  writeFile(directory + "/f.dat", content);
  const WholeRun file = runScript(directory, spools, "exec \"$0\" f.dat");
  ASSERT_EQ(file.exitStatus, 0);
  const std::string picture = snapshotOf(file);
  ASSERT_FALSE(picture.empty());
  const std::vector<std::pair<const char*, std::string>> pipes{
      {"a pipe as standard input", "cat f.dat | \"$0\" /dev/stdin"},
      {"a pipe as -", "cat f.dat | \"$0\" -"},
      {"a file redirected as -", "exec \"$0\" - < f.dat"},
      {"a process substitution", "\"$0\" <(cat f.dat)"},
      {"a FIFO fed by a writer",
       "mkfifo p && { cat f.dat > p & } && \"$0\" p; s=$?; rm p; exit $s"},
  };
  for (const auto& [what, script] : pipes) {
    const WholeRun run = runScript(directory, spools, script);
    EXPECT_EQ(run.exitStatus, 0) << what << ": " << run.standardError;
    EXPECT_TRUE(snapshotOf(run) == picture) << what;
    EXPECT_TRUE(std::filesystem::is_empty(spools)) << what;
  }
}

// "-" is standard input unless a file of that name exists, which is then
// the file named, as with any other name.
TEST(WholeRunData, AFileNamedDashIsDrawnRatherThanStandardInput) {
  const std::string directory = temporaryDirectory();
  const std::string spools = temporaryDirectory();
  writeFile(directory + "/f.dat", "0 0\r\n1 1\r\n");
  writeFile(directory + "/g.dat", "0 0\r\n1 1\r\n0 1\r\n");
  const std::string piped = snapshotOf(runScript(directory, spools, "cat f.dat | \"$0\" -"));
  ASSERT_FALSE(piped.empty());
  EXPECT_TRUE(piped == snapshotOf(runScript(directory, spools, "exec \"$0\" f.dat")));
  writeFile(directory + "/-", readWholeFile(directory + "/g.dat"));
  const WholeRun dash = runScript(directory, spools, "cat f.dat | \"$0\" -");
  EXPECT_EQ(dash.exitStatus, 0);
  EXPECT_TRUE(snapshotOf(dash) == snapshotOf(runScript(directory, spools, "exec \"$0\" g.dat")));
  EXPECT_FALSE(snapshotOf(dash) == piped);
}

// Standard input is the descriptor the program was given, whoever the
// program runs as: a pipe that root made, or a file that root opened for
// it, cannot be opened again by another user through /proc's names for the
// descriptor (/dev/stdin), yet the descriptor itself reads both.
TEST(WholeRunData, StandardInputIsReadAsAnotherUserGivenIt) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  }
  const ProgramCopy copy;
  ASSERT_FALSE(copy.program().empty()) << copy.failure();
  const std::string directory = temporaryDirectory();
  // The user may pass through the tests' folder to this one.
  ::chmod(std::filesystem::path(directory).parent_path().c_str(), 0711);
  ::chmod(directory.c_str(), 0777);
  const std::string data = "0 0\r\n1 1\r\n2 0\r\n";
  writeFile(directory + "/root.dat", data);
  writeFile(directory + "/own.dat", data);
  const std::string picture = snapshotOf(runScript(directory, directory, "exec \"$0\" root.dat"));
  ASSERT_FALSE(picture.empty());
  // Each readable by its owner alone.
  ::chmod((directory + "/root.dat").c_str(), 0600);
  ASSERT_EQ(::chown((directory + "/own.dat").c_str(), 65534, 65534), 0);
  ::chmod((directory + "/own.dat").c_str(), 0600);
  const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\" -";
  for (const std::string& script :
       {"cat root.dat | " + asNobody, asNobody + " < root.dat", asNobody + " < own.dat"}) {
    SCOPED_TRACE(script);
    std::filesystem::remove(directory + "/snapshot.png");
    WholeRunOptions options;
    options.workingDirectory = directory;
    options.launcher = {"/bin/bash", "-c", script};
    options.program = copy.program();
    options.snapshot = false;
    options.environment["TMPDIR"] = directory;
    options.environment["PAIRPLOT_SNAPSHOT"] = directory + "/snapshot.png";
    options.environment["PAIRPLOT_SCREEN"] = directory + "/screen.txt";
    const WholeRun run = runPairplot(options);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(notesOf(run), std::vector<std::string>{});
    const bool written = std::filesystem::exists(directory + "/snapshot.png");
    EXPECT_TRUE(written && readWholeFile(directory + "/snapshot.png") == picture);
  }
}

// Where the pipe cannot be kept (here a limit on the size of files a
// process may write, as a full disk would), the run says so in one line
// and ends with the not-found screen.
TEST(WholeRunData, APipeThatCannotBeKeptEndsInTheNotFoundScreen) {
  const std::string directory = temporaryDirectory();
  const std::string spools = temporaryDirectory();
  writeFile(directory + "/big.dat", std::string(200'000, '1') + "\r\n");
  const WholeRun run =
      runScript(directory, spools, "trap '' XFSZ; ulimit -f 16; cat big.dat | \"$0\" /dev/stdin");
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(firstRows(run, 4), (std::vector<std::string>{notFoundScreen[0], notFoundScreen[1],
                                                         notFoundScreen[2], ""}));
  const std::string expected =
      "pairplot: /dev/stdin: cannot keep what the pipe holds in " + spools + ": File too large\n";
  EXPECT_TRUE(run.standardError.ends_with(expected)) << run.standardError;
  EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 4)
      << "the not-found screen's three lines and one more";
  EXPECT_TRUE(std::filesystem::is_empty(spools));
}

// A producer that never ends: "1 2" lines written into the FIFO at `path`
// until its reader goes, through a pipe buffer of one page. The bytes it
// wrote, once joined.
class EndlessProducer {
 public:
  explicit EndlessProducer(const std::string& path)
      : thread_([this, path] {
          // The reader's going is told by EPIPE alone.
          sigset_t pipeSignal;
          sigemptyset(&pipeSignal);
          sigaddset(&pipeSignal, SIGPIPE);
          ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
          const int fd = ::open(path.c_str(), O_WRONLY);
          if (fd < 0) return;
          ::fcntl(fd, F_SETPIPE_SZ, 4096);
          std::string lines;
          while (lines.size() < 4096) lines += "1 2\r\n";
          for (;;) {
            const ssize_t n = ::write(fd, lines.data(), lines.size());
            if (n <= 0) break;
            written_ += static_cast<std::uint64_t>(n);
          }
          ::close(fd);
        }) {}
  std::uint64_t join() {
    thread_.join();
    return written_;
  }

 private:
  std::uint64_t written_ = 0;
  std::thread thread_;
};

// A file system of `size` of the test's own, for the spools: a tmpfs
// mounted where only this test process and its children see it, so that a
// spool without a limit would fill this one and never the machine's /tmp.
// Empty where it cannot be made (it needs root).
std::string privateFileSystem(const std::string& size) {
  if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return "";
  }
  std::string folder = temporaryDirectory();
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) return "";
  return folder;
}

// A pipe that never ends, kept on a file system of 8 MiB: the spool stops
// while 5 % of the file system is still free, the run says so in one line
// and ends as for a file that cannot be read, and nothing is left on the
// file system.
TEST(WholeRunData, APipeThatNeverEndsStopsBeforeTheFileSystemIsFull) {
  const std::string spools = privateFileSystem("8m");
  if (spools.empty()) GTEST_SKIP() << "cannot mount a file system of its own here (needs root)";
  const std::string directory = temporaryDirectory();
  struct statvfs space {};
  ASSERT_EQ(::statvfs(spools.c_str(), &space), 0);
  const std::uint64_t total = std::uint64_t{space.f_blocks} * space.f_frsize;
  const std::uint64_t freeBefore = std::uint64_t{space.f_bavail} * space.f_frsize;
  ASSERT_EQ(total, 8u << 20);
  ASSERT_EQ(::mkfifo((directory + "/feed").c_str(), 0600), 0);
  EndlessProducer producer(directory + "/feed");
  const WholeRun run = runScript(directory, spools, "exec \"$0\" - < feed");
  const std::uint64_t fed = producer.join();
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(firstRows(run, 4), (std::vector<std::string>{notFoundScreen[0], notFoundScreen[1],
                                                         notFoundScreen[2], ""}));
  EXPECT_EQ(notesOf(run), std::vector<std::string>{
                              "pairplot: -: cannot keep what the pipe holds in " + spools +
                              ": that would leave less than 409.6 KiB free there (5 % of its "
                              "file system, 1 GiB at most); save it to a file and name that "
                              "file (... > data.dat; pairplot data.dat), or set TMPDIR to a "
                              "folder with more room"});
  EXPECT_TRUE(std::filesystem::is_empty(spools));
  // What the program read: no more than it kept with 5 % of the file system
  // free, the block it read and did not keep, and what the pipe held.
  const std::uint64_t margin = total / 20;
  EXPECT_LE(fed, freeBefore - margin + 64 * 1024 + 4096) << "of " << freeBefore << " free";
  ::umount(spools.c_str());
}

// A pipe larger than PAIRPLOT_SPOOL_LIMIT allows ends in the same way, long
// before the file system's margin; one of the limit's size is drawn.
TEST(WholeRunData, APipeBeyondTheSpoolLimitIsNotKept) {
  const std::string spools = privateFileSystem("8m");
  if (spools.empty()) GTEST_SKIP() << "cannot mount a file system of its own here (needs root)";
  const std::string directory = temporaryDirectory();
  WholeRunOptions options;
  options.workingDirectory = directory;
  options.launcher = {"/bin/bash", "-c", "yes '1 2' | \"$0\" -"};
  options.environment["TMPDIR"] = spools;
  options.environment["PAIRPLOT_SPOOL_LIMIT"] = "1M";
  const WholeRun endless = runPairplot(options);
  EXPECT_EQ(endless.exitStatus, 2);
  EXPECT_EQ(notesOf(endless),
            std::vector<std::string>{"pairplot: -: cannot keep what the pipe holds in " + spools +
                                     ": it is more than PAIRPLOT_SPOOL_LIMIT=1M allows; save it "
                                     "to a file and name that file (... > data.dat; pairplot "
                                     "data.dat)"});
  EXPECT_TRUE(std::filesystem::is_empty(spools));
  // Ten bytes.
  options.launcher = {"/bin/bash", "-c", "printf '0 0\\r\\n1 1\\r\\n' | \"$0\" -"};
  options.environment["PAIRPLOT_SPOOL_LIMIT"] = "10";
  const WholeRun within = runPairplot(options);
  EXPECT_EQ(within.exitStatus, 0) << within.standardError;
  EXPECT_TRUE(within.snapshotWritten);
  options.environment["PAIRPLOT_SPOOL_LIMIT"] = "9";
  EXPECT_EQ(runPairplot(options).exitStatus, 2);
  ::umount(spools.c_str());
}

// Runs a binary with standard input from `inputPath` and standard output
// into `outputPath`; gives its exit status.
struct Finished {
  int status = -1;
};
Finished runProcess(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, const std::string& inputPath,
                    const std::string& outputPath, const std::string& directory) {
  std::vector<std::string> args = arguments, env = environment;
  std::vector<char*> argv, envp;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(inputPath.c_str(), O_RDONLY);
    const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || null < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(null, 2) < 0 || ::chdir(directory.c_str()) != 0) {
      ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  Finished finished;
  if (pid < 0) return finished;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return finished;
}

TEST(PairplotNumbers, PrintsTheStoredSingleOfEveryLine) {
  const std::string directory = temporaryDirectory();
  writeFile(directory + "/in.txt", "3.14159\r\n0.1\r1e39\n\n&HFFFF\r\n-0.0\r\n1E4932\n  42");
  const Finished run = runProcess({PAIRPLOT_NUMBERS_BINARY}, {"PATH=/usr/bin:/bin"},
                                  directory + "/in.txt", directory + "/out.txt", directory);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readWholeFile(directory + "/out.txt"),
            "40490FD0\n3DCCCCCD\nOVERFLOW\n00000000\nBF800000\n80000000\n7F000000\n42280000\n");
}

}  // namespace
}  // namespace pairplot::testing
