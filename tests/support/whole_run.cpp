/*
 * Starts the pairplot binary as a separate process and gathers its exit status, outputs, screen
 * and snapshot once it has ended. Each run gets fresh output paths from pathsFor, is started by
 * spawnPairplot and is read back by collected, which must wait until the process is gone, or the
 * files could be half written. runPairplot does this in one call; RunningPairplot keeps the paths
 * and the process id between calls, and ended_ marks that the process has been waited for.
 */
#include "tests/support/whole_run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "tests/support/process.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif

namespace pairplot::testing {

namespace {

// A newline ends a line rather than separating two, so "a\n\nb\n" gives "a", "" and "b" with no
// empty row after it, and a last line without a newline is kept.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

struct TemporaryRoot {
  std::string path;
  TemporaryRoot() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pairplot-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TemporaryRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

std::string temporaryDirectory() {
  // Made on the first call and removed when the test program's statics are destroyed; the counter
  // gives each caller its own subdirectory.
  static TemporaryRoot root;
  static int counter = 0;
  std::string path = root.path + "/" + std::to_string(++counter);
  std::filesystem::create_directories(path);
  return path;
}

namespace {

// Where a run's outputs go.
struct RunPaths {
  std::string directory;  // the working directory
  std::string screen;
  std::string snapshot;
  std::string out;
  std::string err;
};

RunPaths pathsFor(const WholeRunOptions& options) {
  // Outputs stay out of the working directory, so a test that looks there does not find them among
  // the program's own files.
  const std::string outputs = temporaryDirectory();
  return {options.workingDirectory.empty() ? temporaryDirectory() : options.workingDirectory,
          outputs + "/screen.txt", outputs + "/snapshot.png", outputs + "/stdout",
          outputs + "/stderr"};
}

pid_t spawnPairplot(const WholeRunOptions& options, const RunPaths& paths) {
  // The child gets only these variables and the test's own, nothing inherited. The test's are
  // assigned last and so replace a default of the same name.
  std::map<std::string, std::string> environment{
      {"PATH", "/usr/bin:/bin"},
      {"PAIRPLOT_DISPLAY", "none"},
      {"PAIRPLOT_SCREEN", paths.screen},
  };
  if (options.snapshot) environment["PAIRPLOT_SNAPSHOT"] = paths.snapshot;
  for (const auto& [name, value] : options.environment) environment[name] = value;
  // The pointers lead into these strings, so the list is complete before the first pointer is
  // taken and stays untouched until the spawn. The same holds for argStrings below.
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : environment) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argStrings = options.launcher;
  argStrings.push_back(options.program.empty() ? std::string(PAIRPLOT_BINARY) : options.program);
  argStrings.insert(argStrings.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // File actions run in the order they are added. Standard input is opened before the change of
  // directory, so a relative path is taken from the test's own directory.
  const std::string input = options.standardInput.empty() ? "/dev/null" : options.standardInput;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, paths.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, paths.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addchdir_np(&actions, paths.directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A session of its own detaches the child from the test's controlling terminal, so a Ctrl-C
  // there does not reach it.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // The error number is returned, not left in errno. argv[0] is taken as a path without a search
  // of PATH, so a launcher must be named by its path.
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) throw std::runtime_error("cannot start " + argStrings[0]);
  return pid;
}

WholeRun collected(int status, const RunPaths& paths) {
  // The system reaped it itself (SIGCHLD ignored) and kept no status.
  if (status < 0) throw std::runtime_error("cannot learn how pairplot ended");
  WholeRun run;
  run.exitStatus = status;
  run.snapshotPath = paths.snapshot;
  run.standardOutput = readWholeFile(paths.out);
  run.standardError = readWholeFile(paths.err);
  run.screen = splitLines(readWholeFile(paths.screen));
  run.snapshotWritten = std::filesystem::exists(paths.snapshot);
  return run;
}

}  // namespace

WholeRun runPairplot(const WholeRunOptions& options) {
  const RunPaths paths = pathsFor(options);
  return collected(waitForChild(spawnPairplot(options, paths)), paths);
}

RunningPairplot::RunningPairplot(const WholeRunOptions& options) {
  const RunPaths paths = pathsFor(options);
  run_.snapshotPath = paths.snapshot;
  screenPath_ = paths.screen;
  outPath_ = paths.out;
  errPath_ = paths.err;
  process_ = spawnPairplot(options, paths);
}

RunningPairplot::~RunningPairplot() {
  if (!ended_) stop();
}

WholeRun RunningPairplot::finished(int status) {
  // Set first because the process is already reaped: should collected throw, the destructor must
  // not signal or wait for that id again.
  ended_ = true;
  run_ = collected(status, {"", screenPath_, run_.snapshotPath, outPath_, errPath_});
  return run_;
}

std::optional<WholeRun> RunningPairplot::waitForEnd(std::chrono::milliseconds limit) {
  if (ended_) return run_;
  std::optional<int> status;
  waitUntil(
      [&] {
        int raw = 0;
        // 0 means still running and -1 an error; both count as not ended yet. A success reaps the
        // process, so the status must be kept here. Death by a signal becomes 128 plus its number:
        // SIGTERM, 15, gives 143.
        if (::waitpid(static_cast<pid_t>(process_), &raw, WNOHANG) <= 0) return false;
        status = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
        return true;
      },
      limit);
  if (!status) return std::nullopt;
  return finished(*status);
}

WholeRun RunningPairplot::stop() {
  // After the end no signal may be sent, since the system can have given the id to another
  // process.
  if (ended_) return run_;
  ::kill(static_cast<pid_t>(process_), SIGTERM);
  return finished(waitForChild(static_cast<pid_t>(process_)));
}

}  // namespace pairplot::testing
