#pragma once
// Programs the tests drive (the program itself, tmux, Xvfb, xterm, xdotool):
// run one to its end and take its output, start one in the background, find
// one on the PATH, and poll for a condition instead of sleeping.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pairplot::testing {

// Variables to set in a child's environment; an empty value removes one.
using EnvironmentChanges = std::map<std::string, std::string>;

struct CommandResult {
  int status = -1;     // the exit status, 128 + the signal that ended it, -1 if it never ran
  std::string output;  // standard output
};

// The test's environment with the changes made, as NAME=value entries.
std::vector<std::string> environmentWith(const EnvironmentChanges& changes);
// Only PATH=/usr/bin:/bin and the variables given: a child that must not see
// the test's terminal, display or settings.
std::vector<std::string> minimalEnvironment(const EnvironmentChanges& variables);

// Runs argv to its end in a session of its own (standard input from
// /dev/null, standard error discarded) in the test's environment with the
// changes made.
CommandResult runCommand(const std::vector<std::string>& argv,
                         const EnvironmentChanges& changes = {});

// Starts argv in the background in a session of its own; its standard
// output goes to logPath. Returns the process id, or -1.
pid_t startCommand(const std::vector<std::string>& argv, const std::string& logPath,
                   const EnvironmentChanges& changes = {});
// Ends a process this test started (SIGTERM, then SIGKILL after a few
// seconds) and reaps it.
void stopCommand(pid_t pid);
// Waits, as long as it takes, for a child this process started to end and
// reaps it: its exit status (128 + the signal when one ended it), or -1 when
// there is no such child to wait for (reaped already, or by the system
// itself because SIGCHLD is ignored).
int waitForChild(pid_t pid);
// Waits for a process this test started to end by itself and reaps it: its
// exit status (128 + the signal when one ended it), or -1 when it did not end
// in time (it is stopped then).
int waitForExit(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(20));

// A program started in the background in a directory, in a session of its
// own with exactly the environment given; standard output and error go to
// files there. Killed at the end if still running.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::vector<std::string>& argv, std::vector<std::string> environment,
                    const std::string& directory);
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;
  ~BackgroundProgram();

  bool started() const { return pid_ > 0; }
  // The exit status once the program has ended, waiting at most timeout;
  // nothing while it still runs (it is left running).
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  std::string standardOutput() const;
  std::string standardError() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string outPath_;
  std::string errPath_;
};

bool onPath(const std::string& program);
// The programs of the list that are not on the PATH, joined by ", ";
// empty when every one is there.
std::string missingPrograms(const std::vector<std::string>& programs);

// Polls every few milliseconds until check() holds or the time is up.
bool waitUntil(const std::function<bool()>& check,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

bool fileExists(const std::string& path);

}  // namespace pairplot::testing
