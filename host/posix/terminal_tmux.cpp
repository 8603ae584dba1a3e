// Asking tmux itself whether it hands a pane's escape sequences on to the
// terminal it runs in, and what that terminal shows: a short-lived
// `tmux display-message`.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/terminal/terminal_query.hpp"

extern char** environ;

namespace pairplot {

TmuxReport askTmux(const TerminalIdentity& identity) {
  if (!identity.insideTmux) return {};
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  std::vector<std::string> words{"tmux"};
  if (!identity.tmuxSocket.empty()) words.insert(words.end(), {"-S", identity.tmuxSocket});
  words.insert(words.end(), {"display-message", "-p"});
  if (!identity.tmuxPane.empty()) words.insert(words.end(), {"-t", identity.tmuxPane});
  words.emplace_back(tmuxReportFormat);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string answer;
  if (spawned == 0) {
    // tmux answers at once; a server that hangs must not hold up the program.
    pollfd ready{pipeFds[0], POLLIN, 0};
    char buffer[256];
    while (answer.size() < 1024 && ::poll(&ready, 1, 1000) > 0) {
      const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::close(pipeFds[0]);
  return parseTmuxReport(answer);
}

}  // namespace pairplot
