/*
 * Runs other programs for the terminal tests, either to their end with standard output collected,
 * or in the background with standard output in a log file. Both ways go through one spawn helper,
 * which builds the child's environment from this process's own plus the changes given. A
 * background child's pid belongs to the caller, who hands it to one of the two functions that reap
 * it; both poll through the same timed wait.
 */
#include "tests/host/terminal/host_tools.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace pairplot::testing {

// An empty value removes the variable instead of setting it empty: {"TMUX", ""} leaves the child
// with no TMUX at all.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& changes) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    // Only the first equals sign divides, so A=b=c gives the name A and the value b=c.
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value.empty()) {
      variables.erase(name);
    } else {
      variables[name] = value;
    }
  }
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
  return entries;
}

namespace {

// The pointers reach into the strings given, which must outlive the result and stay unchanged; the
// closing null is the end mark that exec needs.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

pid_t spawn(const std::vector<std::string>& argv, int outFd, bool newSession,
            const std::map<std::string, std::string>& changes) {
  std::vector<std::string> args = argv;
  std::vector<std::string> env = environmentWith(changes);
  std::vector<char*> argp = pointers(args);
  std::vector<char*> envp = pointers(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The duplicate on 1 loses close-on-exec, so it alone outlives the exec when outFd was opened
  // with that flag.
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (newSession) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argp[0], &actions, &attributes, argp.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& changes) {
  CommandResult result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  const pid_t pid = spawn(argv, fds[1], true, changes);
  ::close(fds[1]);
  char buffer[4096];
  ssize_t got = 0;
  // Reading comes before waiting: a child that fills the pipe would otherwise block and never
  // exit. The end comes once every holder of the write end has closed it.
  while ((got = ::read(fds[0], buffer, sizeof buffer)) > 0) {
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  if (pid < 0) return result;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  // Death by a signal is told as a shell does: SIGKILL, 9, gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

pid_t startCommand(const std::vector<std::string>& argv, const std::string& logPath,
                   const std::map<std::string, std::string>& changes) {
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (log < 0) return -1;
  const pid_t pid = spawn(argv, log, true, changes);
  ::close(log);
  return pid;
}

void stopCommand(pid_t pid) {
  // To kill, 0 and -1 mean whole sets of processes, so a failed start must stop here.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; },
                 std::chrono::seconds(5))) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
}

int waitForExit(pid_t pid, std::chrono::milliseconds limit) {
  if (pid <= 0) return -1;
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child still runs; once it gives the pid, the child is
  // reaped and the pid is spent.
  if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit)) {
    stopCommand(pid);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool onPath(const std::string& program) {
  return runCommand({"sh", "-c", "command -v " + program}).status == 0;
}

// The check runs at least once, even with a limit of zero, and once more after the last sleep.
bool waitUntil(const std::function<bool()>& check, std::chrono::milliseconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (!check()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace pairplot::testing
