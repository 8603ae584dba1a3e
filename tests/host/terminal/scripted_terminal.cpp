/*
 * Plays a terminal from the master side of a pseudo-terminal. A thread reads what the program
 * writes, appends it to written_ and wakes whoever waits on grown_, while the test types bytes in
 * or waits for text to appear. The same thread sends the replies: the script once, after the query
 * batch has ended, and the standing answers as their requests come in. mutex_ guards the text, the
 * steps and the standing answers, and is not held while bytes are written to the terminal.
 */
#include "tests/host/terminal/scripted_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/process.hpp"

namespace pairplot::testing {

namespace {
// The primary device attributes request ends every batch.
constexpr std::string_view batchEnd = "\x1b[c";
}  // namespace

ScriptedTerminal::ScriptedTerminal(int columns, int rows, int pixelWidth, int pixelHeight) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  slaveName_ = ::ptsname(master_);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_xpixel = static_cast<unsigned short>(pixelWidth);
  size.ws_ypixel = static_cast<unsigned short>(pixelHeight);
  ::ioctl(master_, TIOCSWINSZ, &size);
  // Started only once the master is open and sized, because run() polls it at once.
  thread_ = std::thread([this] { run(); });
}

ScriptedTerminal::~ScriptedTerminal() {
  // The thread has to end before the master is closed, or it would poll a descriptor that is no
  // longer its own.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  ::close(master_);
}

int ScriptedTerminal::openSlave() const {
  const int fd = ::open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + slaveName_);
  return fd;
}

pid_t ScriptedTerminal::startProgram(const std::vector<std::string>& argv,
                                     const std::map<std::string, std::string>& changes,
                                     const std::string& workingDirectory,
                                     const std::string& outputPath) const {
  // Both lists are built before the fork, since allocating memory in the child of a threaded
  // process can deadlock. They must outlive argp and envp, which only point into their strings.
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = environmentWith(changes);
  std::vector<char*> argp;
  for (std::string& word : arguments) argp.push_back(word.data());
  argp.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (output < 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec from here.
    ::setsid();
    if (::chdir(workingDirectory.c_str()) != 0) ::_exit(126);
    const int terminal = ::open(slaveName_.c_str(), O_RDWR);
    if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0) ::_exit(126);
    ::dup2(terminal, 0);
    ::dup2(output, 1);
    ::dup2(output, 2);
    // A number from 0 to 2 is a standard stream by now and has to stay open.
    if (terminal > 2) ::close(terminal);
    ::execve(argp[0], argp.data(), envp.data());
    ::_exit(127);
  }
  ::close(output);
  return pid;
}

void ScriptedTerminal::keepLineFeeds() {
  termios settings{};
  ::tcgetattr(master_, &settings);
  settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  ::tcsetattr(master_, TCSANOW, &settings);
}

void ScriptedTerminal::typeNow(const std::string& bytes) {
  [[maybe_unused]] const ssize_t written = ::write(master_, bytes.data(), bytes.size());
}

void ScriptedTerminal::typeAhead(const std::string& bytes) {
  // The echo is looked for behind this point, so that an earlier copy of the same bytes does not
  // count.
  const std::size_t before = written().size();
  typeNow(bytes);
  waitForWritten(
      [&](const std::string& text) { return text.find(bytes, before) != std::string::npos; });
}

void ScriptedTerminal::answerQueriesWith(std::vector<ScriptStep> steps) {
  {
    std::lock_guard lock(mutex_);
    steps_ = std::move(steps);
  }
  // Set after the steps are stored, so the thread never sees the flag with an old script.
  armed_ = true;
}

std::string ScriptedTerminal::written() const {
  std::lock_guard lock(mutex_);
  return written_;
}

template <typename Done>
std::string ScriptedTerminal::waitForWritten(Done done) const {
  std::unique_lock lock(mutex_);
  // done runs with mutex_ held, so it must not call written(). On a timeout the text comes back
  // all the same, and the caller has to check it.
  grown_.wait_for(lock, std::chrono::seconds(10), [&] { return done(written_); });
  return written_;
}

std::string ScriptedTerminal::writtenOnce(std::string_view marker) const {
  return waitForWritten(
      [&](const std::string& text) { return text.find(marker) != std::string::npos; });
}

std::string ScriptedTerminal::writtenUpToNow(int slave) {
  // The number keeps a fence that arrived too late for its own call from passing for a later one.
  const std::string fence = "\x1b[fence " + std::to_string(++fences_) + "]";
  [[maybe_unused]] const ssize_t sent = ::write(slave, fence.data(), fence.size());
  std::unique_lock lock(mutex_);
  grown_.wait_for(lock, std::chrono::seconds(10),
                  [&] { return written_.find(fence) != std::string::npos; });
  const std::size_t at = written_.find(fence);
  if (at != std::string::npos) written_.erase(at, fence.size());
  return written_;
}

std::string ScriptedTerminal::writtenWhen(
    const std::function<bool(const std::string&)>& done) const {
  return waitForWritten(done);
}

void ScriptedTerminal::answerEach(const std::string& request, const std::string& reply) {
  std::lock_guard lock(mutex_);
  standing_.push_back({request, reply, written_.size()});
}

void ScriptedTerminal::answerStanding() {
  std::string replies;
  {
    std::lock_guard lock(mutex_);
    for (StandingAnswer& answer : standing_) {
      for (std::size_t at = written_.find(answer.request, answer.searchedTo);
           at != std::string::npos; at = written_.find(answer.request, answer.searchedTo)) {
        replies += answer.reply;
        // Moving past the match gives each request one reply. A search that finds nothing leaves
        // searchedTo alone, so a request split over two reads is still found when its tail
        // arrives.
        answer.searchedTo = at + answer.request.size();
      }
    }
  }
  if (!replies.empty()) typeNow(replies);
}

void ScriptedTerminal::run() {
  bool answered = false;
  while (!stop_) {
    pollfd ready{master_, POLLIN, 0};
    // The 20 ms limit brings the loop round to stop_ and armed_ even while the program is silent.
    if (::poll(&ready, 1, 20) > 0 && (ready.revents & POLLIN) != 0) {
      char buffer[4096];
      const ssize_t got = ::read(master_, buffer, sizeof buffer);
      if (got > 0) {
        std::lock_guard lock(mutex_);
        written_.append(buffer, static_cast<std::size_t>(got));
        grown_.notify_all();
      }
      answerStanding();
    }
    if (armed_ && !answered && written().find(batchEnd) != std::string::npos) {
      answered = true;
      std::vector<ScriptStep> steps;
      {
        std::lock_guard lock(mutex_);
        // Copied so that the pauses and writes below run without the lock. Nothing is read until
        // the last step is sent.
        steps = steps_;
      }
      for (const ScriptStep& step : steps) {
        std::this_thread::sleep_for(step.pauseBefore);
        typeNow(step.bytes);
      }
    }
  }
}

}  // namespace pairplot::testing
