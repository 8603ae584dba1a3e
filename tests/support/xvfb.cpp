#include "tests/support/xvfb.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <thread>

extern char** environ;

namespace pairplot::testing {

namespace {

// Starts Xvfb with -displayfd: it picks a free display number and writes it
// on the pipe when it is ready. Returns the number, or "" and the reason.
std::string startServer(pid_t& pid, int width, int height, std::string& failure) {
  int numberPipe[2];
  if (::pipe(numberPipe) != 0) {
    failure = "no pipe";
    return {};
  }
  std::vector<std::string> args{
      "Xvfb",      "-displayfd", std::to_string(numberPipe[1]),
      "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
      "-nolisten", "tcp",        "-noreset"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, numberPipe[0]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(numberPipe[1]);
  if (spawned != 0) {
    ::close(numberPipe[0]);
    pid = -1;
    failure = std::string("cannot run Xvfb: ") + std::strerror(spawned);
    return {};
  }
  std::string number;
  pollfd ready{numberPipe[0], POLLIN, 0};
  char c = 0;
  while (::poll(&ready, 1, 20000) > 0 && ::read(numberPipe[0], &c, 1) == 1 && c != '\n')
    number += c;
  ::close(numberPipe[0]);
  if (number.empty()) failure = "Xvfb did not start";
  return number;
}

}  // namespace

Xvfb::Xvfb(int width, int height) {
  const std::string number = startServer(pid_, width, height, failure_);
  if (!number.empty()) display_ = ":" + number;
}

Xvfb::~Xvfb() { stopCommand(pid_); }

std::string Xvfb::missingPrograms() {
  return testing::missingPrograms({"Xvfb", "xwd", "convert", "xdotool"});
}

CommandResult Xvfb::run(const std::vector<std::string>& argv) const {
  return runCommand(argv, {{"DISPLAY", display_}});
}

std::optional<unsigned long> Xvfb::waitForWindow(const std::string& title,
                                                 std::chrono::milliseconds timeout) const {
  std::optional<unsigned long> found;
  waitUntil(
      [&] {
        const CommandResult search = run({"xdotool", "search", "--name", "^" + title + "$"});
        std::istringstream ids(search.output);
        unsigned long id = 0;
        if (search.status == 0 && ids >> id) found = id;
        return found.has_value();
      },
      timeout);
  return found;
}

bool Xvfb::windowExists(unsigned long window) const {
  return run({"xdotool", "getwindowname", std::to_string(window)}).status == 0;
}

std::optional<std::pair<int, int>> Xvfb::windowSize(unsigned long window) const {
  const CommandResult shape =
      run({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)});
  if (shape.status != 0) return std::nullopt;
  int width = -1, height = -1;
  std::istringstream lines(shape.output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
  }
  if (width < 0 || height < 0) return std::nullopt;
  return std::pair{width, height};
}

bool Xvfb::typeKeys(unsigned long window, const std::vector<std::string>& keys) const {
  // Without a window manager the keyboard goes where the focus is set; the
  // keys then travel as real key presses through the server's test extension.
  // A window is found by its title as soon as it exists, which may be before
  // it is mapped, and the focus can only be given to a window on the screen:
  // so the focus is asked for until it is taken, and only then the keys go.
  const std::string id = std::to_string(window);
  if (!waitUntil([&] { return run({"xdotool", "windowfocus", id}).status == 0; })) return false;
  std::vector<std::string> command{"xdotool", "windowfocus", id, "key", "--delay", "20"};
  command.insert(command.end(), keys.begin(), keys.end());
  return run(command).status == 0;
}

void Xvfb::typeKeyUnderPointer(const std::string& key) const {
  run({"xdotool", "mousemove", "300", "300", "sleep", "0.2", "key", key});
}

RgbImage Xvfb::photograph(const std::vector<std::string>& which) const {
  std::vector<std::string> command{"sh", "-c", "xwd -silent \"$@\" | convert xwd:- -depth 8 ppm:-",
                                   "sh"};
  command.insert(command.end(), which.begin(), which.end());
  const CommandResult shot = run(command);
  if (shot.status != 0) return {};
  return parsePpm(shot.output).value_or(RgbImage{});
}

RgbImage Xvfb::screenshot(unsigned long window) const {
  return photograph({"-id", std::to_string(window)});
}

RgbImage Xvfb::screenshot() const { return photograph({"-root"}); }

}  // namespace pairplot::testing
