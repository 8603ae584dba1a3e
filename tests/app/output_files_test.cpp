// The files a run is asked to leave (the snapshot, the screen file): a
// failure to make one is one line and exit status 3, with nothing left half
// written; a device, FIFO or link at the path stays what it is.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/png_decoder.hpp"
#include "tests/support/program_copy.hpp"
#include "tests/support/whole_run.hpp"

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
