#pragma once
// Small helpers for tests that drive real programs (tmux, Xvfb, xterm):
// run a command and take its output, start one in the background, find a
// program on the PATH, and poll for a condition instead of sleeping.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/files.hpp"

namespace pairplot::testing {

struct CommandResult {
  int status = -1;
  std::string output;  // standard output
};

// The test's environment with the changes given ("" removes), as
// NAME=value entries.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes);

// Runs argv to its end (standard input from /dev/null, standard error
// discarded) in the test's environment with the changes given ("" removes).
CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& changes = {});

// Starts argv in the background in a session of its own; its output goes to
// logPath. Returns the process id, or -1.
pid_t startCommand(const std::vector<std::string>& argv, const std::string& logPath,
                   const std::map<std::string, std::string>& changes = {});
// Ends a process this test started, and reaps it.
void stopCommand(pid_t pid);
// Waits for a process this test started to end by itself and reaps it: its
// exit status (128 + the signal when one ended it), or -1 when it did not end
// in time (it is stopped then).
int waitForExit(pid_t pid, std::chrono::milliseconds limit = std::chrono::seconds(20));

bool onPath(const std::string& program);

// Polls every few milliseconds until check() holds or the time is up.
bool waitUntil(const std::function<bool()>& check,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

bool fileExists(const std::string& path);

}  // namespace pairplot::testing
