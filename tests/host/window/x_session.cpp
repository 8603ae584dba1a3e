/*
 * Runs helper commands, a program under test and a private X server as child processes, and turns
 * what they print into values a test can compare. Short commands go through runCommand, which
 * collects their standard output and waits for their end; the questions put to the X server are
 * such commands with DISPLAY set to its display. A BackgroundProgram instead runs beside the test,
 * writes to files and is killed on destruction if it has not been seen to end. Screenshots and
 * computed pictures share one RGB layout, so that differingPixels can compare them byte by byte.
 */
#include "tests/host/window/x_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "platform/vga.hpp"
#include "tests/support/files.hpp"

#ifndef PAIRPLOT_CLOSE_REQUEST
#error "PAIRPLOT_CLOSE_REQUEST must name the close-request helper"
#endif

// Handed on to Xvfb only; the other children get a list built by environmentStrings.
extern char** environ;

namespace pairplot::testing {
namespace {

// Builds the null-terminated array that the spawn calls expect. The pointers lead into the given
// strings, which must stay alive and unchanged until the spawn has returned.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

// The child does not inherit the test's own environment, so a DISPLAY of the tester's desktop
// cannot reach it. It starts from PATH alone, and an added PATH replaces that one.
std::vector<std::string> environmentStrings(const std::map<std::string, std::string>& added) {
  std::map<std::string, std::string> variables{{"PATH", "/usr/bin:/bin"}};
  for (const auto& [name, value] : added) variables[name] = value;
  std::vector<std::string> strings;
  for (const auto& [name, value] : variables) strings.push_back(name + "=" + value);
  return strings;
}

// Reads a binary PPM (P6, maxval 255), comment lines in the header included.
std::optional<RgbImage> parsePpm(const std::string& bytes) {
  std::size_t at = 0;
  // Returns the next word of the header and leaves the position on the blank that ended it; at the
  // end of the bytes the word is empty.
  const auto nextField = [&]() -> std::string {
    for (;;) {
      while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
      if (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
        // More blanks or another comment may follow a comment line, so the skipping starts again.
        continue;
      }
      break;
    }
    const std::size_t start = at;
    while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    return bytes.substr(start, at - start);
  };
  // For "P6\n2 1\n255\n" the fourth field ends at offset 10, the pixels start at 11 and 2 * 1 * 3
  // = 6 bytes must follow.
  if (nextField() != "P6") return std::nullopt;
  RgbImage image;
  // atoi gives 0 for an empty or non-numeric field, so a header cut short is refused by the check
  // of the three numbers below.
  image.width = std::atoi(nextField().c_str());
  image.height = std::atoi(nextField().c_str());
  const int maxValue = std::atoi(nextField().c_str());
  ++at;  // the single blank after the header
  if (maxValue != 255 || image.width <= 0 || image.height <= 0) return std::nullopt;
  const auto size =
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3;
  // A picture cut short is refused; bytes after the last pixel are ignored.
  if (at + size > bytes.size()) return std::nullopt;
  image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return image;
}

}  // namespace

// Standard error is not redirected and stays that of the test. If the pipe or the spawn fails, the
// result comes back with its initial exit status and no output.
CommandResult runCommand(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment) {
  CommandResult result;
  int output[2];
  // Close-on-exec keeps both pipe ends out of the child; only the copy made on descriptor 1
  // survives there.
  if (::pipe2(output, O_CLOEXEC) != 0) return result;
  std::vector<std::string> argStrings = arguments;
  std::vector<std::string> envStrings = environmentStrings(environment);
  std::vector<char*> argv = pointers(argStrings);
  std::vector<char*> envp = pointers(envStrings);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  if (spawned == 0) {
    char buffer[65536];
    ssize_t got = 0;
    // A read of 0 means that no write end is open any more, which is why the parent closes its own
    // first. The output is drained before waitpid because a child that fills the pipe would
    // otherwise block and never end.
    while ((got = ::read(output[0], buffer, sizeof buffer)) != 0) {
      if (got < 0) {
        if (errno == EINTR) continue;
        break;
      }
      result.standardOutput.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal is reported as a shell does it: SIGKILL, number 9, gives 137.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  ::close(output[0]);
  return result;
}

// Output goes to files in the directory, so the child cannot block on a full pipe and the test can
// read it while the child still runs.
BackgroundProgram::BackgroundProgram(const std::vector<std::string>& arguments,
                                     const std::map<std::string, std::string>& environment,
                                     const std::string& directory)
    : outPath_(directory + "/stdout"), errPath_(directory + "/stderr") {
  std::vector<std::string> argStrings = arguments;
  std::vector<std::string> envStrings = environmentStrings(environment);
  std::vector<char*> argv = pointers(argStrings);
  std::vector<char*> envp = pointers(envStrings);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // File actions run in the order they were added: the output files are opened before the change
  // of directory, so a relative directory works for both steps.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // No controlling terminal: the program sees a desktop without a terminal.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // posix_spawn does not search PATH, so the first argument must be a path. A pid of -1 makes
  // waitForExit and the destructor do nothing.
  if (::posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
    pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
}

BackgroundProgram::~BackgroundProgram() {
  // Once status_ is set the child has been reaped and its pid may belong to another process, so it
  // must not be signalled.
  if (pid_ <= 0 || status_) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

// Gives nothing while the program runs or if it never started. A child can be reaped only once, so
// the status is kept and later calls return it at once. The loop looks before it checks the time,
// so a timeout of 0 still makes one check.
std::optional<int> BackgroundProgram::waitForExit(std::chrono::milliseconds timeout) {
  if (status_ || pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return status_;
}

std::string BackgroundProgram::standardOutput() const { return readWholeFile(outPath_); }
std::string BackgroundProgram::standardError() const { return readWholeFile(errPath_); }

// Returns once the server has announced its display. On failure display_ stays empty and failure_
// says why.
XvfbServer::XvfbServer(int width, int height) {
  // The server picks a free display number and writes it on this pipe.
  int numberPipe[2];
  // No close-on-exec here: Xvfb must inherit the write end under the very number passed to it
  // after -displayfd.
  if (::pipe(numberPipe) != 0) {
    failure_ = "no pipe";
    return;
  }
  std::vector<std::string> argStrings{
      "Xvfb",      "-displayfd", std::to_string(numberPipe[1]),
      "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
      "-nolisten", "tcp",        "-noreset"};
  std::vector<char*> argv = pointers(argStrings);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, numberPipe[0]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(numberPipe[1]);
  if (spawned != 0) {
    ::close(numberPipe[0]);
    pid_ = -1;
    // posix_spawnp returns the error number instead of setting errno.
    failure_ = std::string("cannot run Xvfb: ") + std::strerror(spawned);
    return;
  }
  std::string number;
  // Reading stops at the newline, at end of file if the server dies, or after 20 seconds without a
  // byte. The answer "99\n" becomes the display ":99".
  pollfd wait{numberPipe[0], POLLIN, 0};
  char c = 0;
  while (::poll(&wait, 1, 20000) > 0 && ::read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(numberPipe[0]);
  // pid_ is kept here, so the destructor still stops a server that runs but announced nothing.
  if (number.empty()) {
    failure_ = "Xvfb did not start";
    return;
  }
  display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

CommandResult XvfbServer::run(const std::vector<std::string>& arguments) const {
  return runCommand(arguments, {{"DISPLAY", display_}});
}

// Asks again every 50 ms, since a program needs time to put up its window. If several windows
// match, the first id printed is taken.
std::optional<unsigned long> XvfbServer::waitForWindow(const std::string& title,
                                                       std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    // xdotool reads the name as a regular expression; the anchors demand the whole title, and
    // special characters in it keep their special meaning.
    const CommandResult found = run({"xdotool", "search", "--name", "^" + title + "$"});
    std::istringstream ids(found.standardOutput);
    unsigned long id = 0;
    if (found.exitStatus == 0 && ids >> id) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

bool XvfbServer::windowExists(unsigned long window) const {
  return run({"xdotool", "getwindowname", std::to_string(window)}).exitStatus == 0;
}

std::optional<std::pair<int, int>> XvfbServer::windowSize(unsigned long window) const {
  const CommandResult shape =
      run({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)});
  if (shape.exitStatus != 0) return std::nullopt;
  // -1 marks a value not seen yet; both lines must turn up. "WIDTH=1280" is cut after its 6
  // leading characters and gives 1280.
  int width = -1, height = -1;
  std::istringstream lines(shape.standardOutput);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
  }
  if (width < 0 || height < 0) return std::nullopt;
  return std::pair{width, height};
}

bool XvfbServer::typeKeys(unsigned long window, const std::vector<std::string>& keys) const {
  // Without a window manager the keyboard goes where the focus is set; the
  // keys then travel as real key presses through the server's test extension.
  std::vector<std::string> command{"xdotool", "windowfocus", std::to_string(window),
                                   "key",     "--delay",     "20"};
  // All keys go into one command, so they arrive in the order given, 20 ms apart.
  command.insert(command.end(), keys.begin(), keys.end());
  return run(command).exitStatus == 0;
}

bool XvfbServer::requestClose(unsigned long window) const {
  return run({PAIRPLOT_CLOSE_REQUEST, std::to_string(window)}).exitStatus == 0;
}

// The shell receives the window id as $0. The pipeline's status is that of convert, its last
// command, and parsePpm then refuses anything but a whole picture. A depth of 8 gives the maximum
// value 255 that parsePpm requires.
std::optional<RgbImage> XvfbServer::screenshot(unsigned long window) const {
  const CommandResult shot =
      run({"sh", "-c", "xwd -silent -id \"$0\" | convert xwd:- -depth 8 ppm:-",
           std::to_string(window)});
  if (shot.exitStatus != 0) return std::nullopt;
  return parsePpm(shot.standardOutput);
}

// Repeats each picture pixel as a block of scale x scale: at scale 2, output columns 2 and 3 both
// come from column 1. The indices must hold width * height entries.
RgbImage scaledPalettePicture(const std::vector<std::uint8_t>& indices, int width, int height,
                              int scale) {
  RgbImage image{width * scale, height * scale, {}};
  image.pixels.reserve(static_cast<std::size_t>(image.width * image.height * 3));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const PaletteColour colour =
          standardPalette[indices[static_cast<std::size_t>((y / scale) * width + x / scale)] & 15u];
      image.pixels.insert(image.pixels.end(), {colour.red, colour.green, colour.blue});
    }
  }
  return image;
}

std::size_t differingPixels(const RgbImage& a, const RgbImage& b) {
  // Pictures of different sizes count as wholly different: 1280 x 960 against 640 x 480 gives
  // 1228800.
  if (a.width != b.width || a.height != b.height) {
    return static_cast<std::size_t>(std::max(a.width * a.height, b.width * b.height));
  }
  std::size_t count = 0;
  // Counts pixels, not bytes: a pixel wrong in all three colours counts once. Both pictures must
  // hold three bytes for each pixel of their size.
  for (std::size_t i = 0; i + 2 < a.pixels.size(); i += 3) {
    if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] ||
        a.pixels[i + 2] != b.pixels[i + 2]) {
      ++count;
    }
  }
  return count;
}

}  // namespace pairplot::testing
