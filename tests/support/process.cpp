/*
 * Starts child programs through posix_spawn, waits for them and reduces their wait status to one
 * number. Every start goes through spawn, which takes a complete environment and a ChildSetting
 * for the streams; runCommand collects output through a pipe, while background programs write to
 * files. The system hands out a child's status only once, so a process id must not be used again
 * after a successful reap, and BackgroundProgram keeps the status it got. The waits with a time
 * limit poll through waitUntil.
 */
#include "tests/support/process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "tests/support/files.hpp"

extern char** environ;

namespace pairplot::testing {

namespace {

std::vector<std::string> entriesOf(const std::map<std::string, std::string>& variables) {
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
  return entries;
}

void applyChanges(std::map<std::string, std::string>& variables,
                  const EnvironmentChanges& changes) {
  for (const auto& [name, value] : changes) {
    if (value.empty()) {
      variables.erase(name);
    } else {
      variables[name] = value;
    }
  }
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged while
// they are in use. The closing null marks the end of the array, as exec expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// Where a child's standard streams go, and where it starts.
struct ChildSetting {
  int outputFd = -1;       // standard output, when no path is given
  std::string outputPath;  // else a file created here
  std::string errorPath;   // standard error: this file, or /dev/null
  std::string directory;   // "" for the test's own
};

// The child carries out the actions in the order they are added. The change of directory comes
// last so that relative output paths are resolved against the test's directory, not the child's.
void addStreams(posix_spawn_file_actions_t& actions, const ChildSetting& setting) {
  constexpr int created = O_WRONLY | O_CREAT | O_TRUNC;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (setting.outputPath.empty()) {
    // The duplicate on descriptor 1 does not inherit close-on-exec, so it survives into the
    // program while the pipe's own descriptors close.
    posix_spawn_file_actions_adddup2(&actions, setting.outputFd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, setting.outputPath.c_str(), created, 0600);
  }
  const std::string& error = setting.errorPath.empty() ? "/dev/null" : setting.errorPath;
  posix_spawn_file_actions_addopen(&actions, 2, error.c_str(), created, 0600);
  if (!setting.directory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, setting.directory.c_str());
}

// Starts argv (looked up on the PATH) in a session of its own. Returns the
// process id, or -1.
pid_t spawn(const std::vector<std::string>& argv, std::vector<std::string> environment,
            const ChildSetting& setting) {
  std::vector<std::string> args = argv;
  std::vector<char*> argp = pointers(args);
  std::vector<char*> envp = pointers(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  addStreams(actions, setting);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  // The result is an error number, not -1 with errno, and pid may hold anything after a failure,
  // so it is set back to -1.
  if (posix_spawnp(&pid, argp[0], &actions, &attributes, argp.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

int statusOf(int waitStatus) {
  // A child ended by signal 9 gives 128 + 9 = 137.
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// The process's exit status if it has ended.
std::optional<int> reapIfEnded(pid_t pid) {
  int status = 0;
  // waitpid answers 0 while the child still runs and -1 when there is no such child; both count as
  // not ended here.
  if (::waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
  return statusOf(status);
}

}  // namespace

std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    // Split at the first '=' only, since a value may contain more: A=b=c becomes the name A with
    // the value b=c.
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  applyChanges(variables, changes);
  return entriesOf(variables);
}

std::vector<std::string> minimalEnvironment(const EnvironmentChanges& variables) {
  // The changes are applied over this PATH, so a caller can replace it, or remove it with an empty
  // value.
  std::map<std::string, std::string> chosen{{"PATH", "/usr/bin:/bin"}};
  applyChanges(chosen, variables);
  return entriesOf(chosen);
}

CommandResult runCommand(const std::vector<std::string>& argv, const EnvironmentChanges& changes) {
  CommandResult result;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  ChildSetting setting;
  setting.outputFd = fds[1];
  const pid_t pid = spawn(argv, environmentWith(changes), setting);
  ::close(fds[1]);
  char buffer[65536];
  // Read to the end before waiting: a child that fills the pipe would block, and a wait placed
  // first would never return. End of file comes only when no process holds a write end, hence the
  // close above; if the spawn failed, the first read ends the loop.
  for (;;) {
    const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  if (pid > 0) result.status = waitForChild(pid);
  return result;
}

pid_t startCommand(const std::vector<std::string>& argv, const std::string& logPath,
                   const EnvironmentChanges& changes) {
  ChildSetting setting;
  setting.outputPath = logPath;
  return spawn(argv, environmentWith(changes), setting);
}

int waitForChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return statusOf(status);
}

void stopCommand(pid_t pid) {
  // To kill, 0 means the caller's whole process group and -1 nearly every process, so the -1 of a
  // failed start must not get through.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  // The check itself reaps the child, so only one that outlasted the five seconds is killed and
  // waited for.
  if (!waitUntil([&] { return reapIfEnded(pid).has_value(); }, std::chrono::seconds(5))) {
    ::kill(pid, SIGKILL);
    waitForChild(pid);
  }
}

int waitForExit(pid_t pid, std::chrono::milliseconds limit) {
  if (pid <= 0) return -1;
  std::optional<int> status;
  // The status is kept from inside the check, because the reap that finds it cannot be repeated.
  if (!waitUntil([&] { return (status = reapIfEnded(pid)).has_value(); }, limit)) {
    stopCommand(pid);
    return -1;
  }
  return *status;
}

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& argv,
                                     std::vector<std::string> environment,
                                     const std::string& directory)
    : outPath_(directory + "/stdout"), errPath_(directory + "/stderr") {
  pid_ = spawn(argv, std::move(environment),
               {.outputPath = outPath_, .errorPath = errPath_, .directory = directory});
}

BackgroundProgram::~BackgroundProgram() {
  // Once a status is held the child has been reaped, and its process id may belong to another
  // process.
  if (pid_ <= 0 || status_) return;
  ::kill(pid_, SIGKILL);
  waitForChild(pid_);
}

std::optional<int> BackgroundProgram::waitForExit(std::chrono::milliseconds timeout) {
  if (status_ || pid_ <= 0) return status_;
  waitUntil([&] { return (status_ = reapIfEnded(pid_)).has_value(); }, timeout);
  return status_;
}

std::string BackgroundProgram::standardOutput() const { return readWholeFile(outPath_); }
std::string BackgroundProgram::standardError() const { return readWholeFile(errPath_); }

bool onPath(const std::string& program) {
  // The name reaches the shell as $0, not as part of the command text, so spaces or quotes in it
  // are not parsed.
  return runCommand({"sh", "-c", "command -v \"$0\"", program}).status == 0;
}

std::string missingPrograms(const std::vector<std::string>& programs) {
  std::string missing;
  for (const std::string& program : programs) {
    if (!onPath(program)) missing += (missing.empty() ? "" : ", ") + program;
  }
  return missing;
}

bool waitUntil(const std::function<bool()>& check, std::chrono::milliseconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  // The check comes before the clock, so it runs at least once even with a limit of zero, and once
  // more after the last sleep.
  while (!check()) {
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool fileExists(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a dangling link counts as absent; a directory counts as
  // existing.
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace pairplot::testing
