#pragma once
// Runs the real pairplot binary the way a script would, on the in-memory
// display, and collects what it leaves: exit status, standard output and
// error, the text screen file and the snapshot.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.hpp"

namespace pairplot::testing {

struct WholeRun {
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
  std::vector<std::string> screen;  // the rows of PAIRPLOT_SCREEN
  std::string snapshotPath;         // where PAIRPLOT_SNAPSHOT pointed
  bool snapshotWritten = false;
};

struct WholeRunOptions {
  std::vector<std::string> arguments{};
  std::map<std::string, std::string> environment{};  // added to PAIRPLOT_DISPLAY=none etc.
  std::string workingDirectory{};                    // empty: a fresh temporary one
  bool snapshot = true;
  // A command that runs the binary (for example to drop privileges); the
  // binary and the arguments follow it. Empty: the binary itself.
  std::vector<std::string> launcher{};
  // The program to start; empty: the build's (see program_copy.hpp for a
  // run as another user).
  std::string program{};
  // A file (a FIFO, say) opened as the program's standard input; empty:
  // the null device.
  std::string standardInput{};
};

WholeRun runPairplot(const WholeRunOptions& options);

// The program started as runPairplot starts it, left to run in the
// background: a run that goes on by itself (one that follows its data) is
// watched and ended by the test. It is ended at the end if still running.
class RunningPairplot {
 public:
  explicit RunningPairplot(const WholeRunOptions& options);
  ~RunningPairplot();
  RunningPairplot(const RunningPairplot&) = delete;
  RunningPairplot& operator=(const RunningPairplot&) = delete;

  const std::string& snapshotPath() const { return run_.snapshotPath; }
  const std::string& screenPath() const { return screenPath_; }
  // What the run has left so far once it has ended within `limit`; nothing
  // while it still runs.
  std::optional<WholeRun> waitForEnd(std::chrono::milliseconds limit);
  // Ends it as the host ends a process from outside (SIGTERM; on Windows,
  // TerminateProcess), and what it left.
  WholeRun stop();

 private:
  WholeRun finished(int status);

  std::intptr_t process_ = -1;  // a process id, or a process handle
  bool ended_ = false;
  WholeRun run_;
  std::string screenPath_;
  std::string outPath_;
  std::string errPath_;
};

// The lines of standard error that the host added after the run
// ("pairplot: ..."); the rest is the in-memory display's copy of the screens.
inline std::vector<std::string> notesOf(const WholeRun& run) {
  std::vector<std::string> notes;
  std::size_t start = 0;
  while (start < run.standardError.size()) {
    std::size_t end = run.standardError.find('\n', start);
    if (end == std::string::npos) end = run.standardError.size();
    std::string line = run.standardError.substr(start, end - start);
    if (line.rfind("pairplot: ", 0) == 0) notes.push_back(std::move(line));
    start = end + 1;
  }
  return notes;
}

// A fresh temporary directory, removed at the end of the test program.
std::string temporaryDirectory();

}  // namespace pairplot::testing
