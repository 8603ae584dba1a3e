#pragma once
// A private X server for one test (Xvfb on a free display number) and the
// tools the tests drive it with: find a window, type into it, photograph it
// or the whole screen.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/process.hpp"
#include "tests/support/rgb_picture.hpp"

namespace pairplot::testing {

class Xvfb {
 public:
  // Starts the server with one screen of this size; display() is empty (and
  // failure() says why) when it cannot start.
  explicit Xvfb(int width = 1280, int height = 1024);
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  ~Xvfb();

  // The programs the server and these tools need that are not installed
  // ("" when all are there).
  static std::string missingPrograms();

  const std::string& display() const { return display_; }  // ":N"
  const std::string& failure() const { return failure_; }

  // Runs a command with DISPLAY set to this server.
  CommandResult run(const std::vector<std::string>& argv) const;

  // The id of the top-level window with exactly this title, once it exists.
  std::optional<unsigned long> waitForWindow(const std::string& title,
                                             std::chrono::milliseconds timeout) const;
  bool windowExists(unsigned long window) const;
  // Width and height of the window.
  std::optional<std::pair<int, int>> windowSize(unsigned long window) const;
  // Focuses the window and types the keys (xdotool key names, e.g. "shift+a").
  bool typeKeys(unsigned long window, const std::vector<std::string>& keys) const;
  // Moves the pointer over the screen's top left window and types a key
  // there, for programs (xterm) that ignore keys sent to a window by id.
  void typeKeyUnderPointer(const std::string& key) const;

  // The window's contents as the screen shows them; empty when it cannot
  // be taken.
  RgbImage screenshot(unsigned long window) const;
  // The whole screen.
  RgbImage screenshot() const;

 private:
  RgbImage photograph(const std::vector<std::string>& which) const;

  pid_t pid_ = -1;
  std::string display_;
  std::string failure_;
};

}  // namespace pairplot::testing
