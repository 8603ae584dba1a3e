#pragma once
// A private X server for one test (Xvfb on a free display number) and the
// tools the tests drive it with: find a window, type into it, photograph it,
// ask it to close as a window manager would.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pairplot::testing {

// An RGB picture, three bytes a pixel, row by row.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  bool operator==(const RgbImage&) const = default;
};

struct CommandResult {
  int exitStatus = -1;
  std::string standardOutput;
};

// Runs a command (no shell) with these variables added to a minimal
// environment and returns what it wrote on standard output.
CommandResult runCommand(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment);

// A program started in the background, killed if still running at the end.
class BackgroundProgram {
 public:
  // Runs in directory, standard input from /dev/null, standard output and
  // error into files there.
  BackgroundProgram(const std::vector<std::string>& arguments,
                    const std::map<std::string, std::string>& environment,
                    const std::string& directory);
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;
  ~BackgroundProgram();

  bool started() const { return pid_ > 0; }
  // The exit status, once the program has ended within the timeout.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  std::string standardOutput() const;
  std::string standardError() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string outPath_;
  std::string errPath_;
};

class XvfbServer {
 public:
  // Starts the server with one screen of this size; display() is empty (and
  // failure() says why) when it cannot start.
  XvfbServer(int width, int height);
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer();

  const std::string& display() const { return display_; }
  const std::string& failure() const { return failure_; }

  // The id of the top-level window with exactly this title, once it exists.
  std::optional<unsigned long> waitForWindow(const std::string& title,
                                             std::chrono::milliseconds timeout) const;
  bool windowExists(unsigned long window) const;
  // Width and height of the window.
  std::optional<std::pair<int, int>> windowSize(unsigned long window) const;
  // Focuses the window and types the keys (xdotool key names, e.g. "shift+a").
  bool typeKeys(unsigned long window, const std::vector<std::string>& keys) const;
  // Sends the window manager's request to close the window.
  bool requestClose(unsigned long window) const;
  // The window's contents as the screen shows them.
  std::optional<RgbImage> screenshot(unsigned long window) const;

 private:
  CommandResult run(const std::vector<std::string>& arguments) const;

  pid_t pid_ = -1;
  std::string display_;
  std::string failure_;
};

// The PC picture in the standard palette, each pixel scale x scale.
RgbImage scaledPalettePicture(const std::vector<std::uint8_t>& indices, int width, int height,
                              int scale);

// How many pixels of two pictures of one size differ (all of them if the sizes differ).
std::size_t differingPixels(const RgbImage& a, const RgbImage& b);

}  // namespace pairplot::testing
