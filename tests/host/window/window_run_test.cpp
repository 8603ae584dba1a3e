// The program with PAIRPLOT_DISPLAY=window and no terminal: on a private X
// server the graph is in the window, pixel for pixel, until a key or the
// close button ends the run; without a display server the run is that of the
// in-memory display, with one line saying why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "host/window/desktop_window.hpp"
#include "tests/support/emulation.hpp"
#include "tests/support/png_decoder.hpp"
#include "tests/support/whole_run.hpp"
#include "tests/support/xvfb.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif

namespace pairplot {
namespace {

using namespace std::chrono_literals;
using testing::BackgroundProgram;
using testing::readWholeFile;
using testing::RgbImage;
using testing::Xvfb;

// Forty pairs along a wave: lines in every direction and circles at the edges.
std::string waveFile() {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%d, %.3f\r\n", i, 10.0 * std::sin(i / 4.0));
    text += line;
  }
  return text;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The same file on the in-memory display: what the window run must match.
testing::WholeRun noneRun(const std::string& directory) {
  return testing::runPairplot({.arguments = {"wave.dat"}, .workingDirectory = directory});
}

class WindowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    PAIRPLOT_SKIP_UNDER_EMULATION("a window, which needs this machine's SDL2 and X server,");
    directory_ = testing::temporaryDirectory();
    testing::writeFile(directory_ + "/wave.dat", waveFile());
  }

  std::map<std::string, std::string> windowEnvironment(const std::string& display) const {
    return {{"PAIRPLOT_DISPLAY", "window"},
            {"DISPLAY", display},
            {"PAIRPLOT_SNAPSHOT", directory_ + "/window.png"},
            {"PAIRPLOT_SCREEN", directory_ + "/screen.txt"},
            {"LSAN_OPTIONS", PAIRPLOT_LEAK_OPTIONS}};
  }

  std::unique_ptr<BackgroundProgram> start(const std::string& display) const {
    return std::make_unique<BackgroundProgram>(
        std::vector<std::string>{PAIRPLOT_BINARY, "wave.dat"},
        testing::minimalEnvironment(windowEnvironment(display)), directory_);
  }

  std::string directory_;
};

TEST(WindowRunBuild, ProgramDoesNotLinkSdl) {
  // SDL2 is opened at run time only: the program must start without it.
  const testing::CommandResult dynamic = testing::runCommand({"readelf", "-d", PAIRPLOT_BINARY});
  ASSERT_EQ(dynamic.status, 0);
  EXPECT_NE(dynamic.output.find("(NEEDED)"), std::string::npos);
  EXPECT_EQ(dynamic.output.find("SDL"), std::string::npos) << dynamic.output;
}

TEST_F(WindowRun, WithoutADisplayServerOneLineThenAsTheInMemoryDisplay) {
  const testing::WholeRun none = noneRun(directory_);
  struct Row {
    const char* name;
    std::map<std::string, std::string> environment;
    std::string linePrefix;  // the rest of the line is SDL's own reason
  };
  const Row rows[] = {
      {"nothing named",
       {},
       "pairplot: cannot show a window: no display server (neither DISPLAY nor "
       "WAYLAND_DISPLAY is set); showing nothing (none)\n"},
      {"a server that is not there",
       {{"DISPLAY", ":65431"}},
       "pairplot: cannot show a window: the display server cannot be reached (SDL: "},
  };
  for (const Row& row : rows) {
    std::map<std::string, std::string> environment = row.environment;
    environment["PAIRPLOT_DISPLAY"] = "window";
    environment["LSAN_OPTIONS"] = PAIRPLOT_LEAK_OPTIONS;
    const testing::WholeRun window = testing::runPairplot(
        {.arguments = {"wave.dat"}, .environment = environment, .workingDirectory = directory_});
    // The window asked for is an output missing: a complete run ends with 3.
    EXPECT_EQ(none.exitStatus, 0);
    EXPECT_EQ(window.exitStatus, 3) << row.name;
    // One line, then exactly what the in-memory display writes.
    const std::size_t lineEnd = window.standardError.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << row.name;
    const std::string line = window.standardError.substr(0, lineEnd + 1);
    EXPECT_EQ(line.rfind(row.linePrefix, 0), 0u) << row.name << ": " << line;
    EXPECT_TRUE(line.ends_with("; showing nothing (none)\n")) << row.name << ": " << line;
    EXPECT_EQ(window.standardError.substr(lineEnd + 1), none.standardError) << row.name;
    EXPECT_EQ(window.standardOutput, "") << row.name;
    EXPECT_EQ(window.screen, none.screen) << row.name;
    ASSERT_EQ(window.snapshotWritten, none.snapshotWritten) << row.name;
    if (none.snapshotWritten) {
      EXPECT_EQ(readWholeFile(window.snapshotPath), readWholeFile(none.snapshotPath)) << row.name;
    }
  }
}

class WindowRunOnXvfb : public WindowRun {
 protected:
  void SetUp() override {
    WindowRun::SetUp();
    if (IsSkipped()) return;
    if (server_.display().empty())
      GTEST_SKIP() << "no X server for the test: " << server_.failure();
    program_ = start(server_.display());
    ASSERT_TRUE(program_->started());
  }

  // Waits until the graph waits for its key: the snapshot is written then.
  void waitForTheKeyWait() {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!std::ifstream(directory_ + "/window.png") &&
           std::chrono::steady_clock::now() < deadline) {
      ASSERT_FALSE(program_->waitForExit(0ms).has_value()) << program_->standardError();
      std::this_thread::sleep_for(20ms);
    }
    const auto window = server_.waitForWindow(windowTitle, 10s);
    ASSERT_TRUE(window.has_value()) << program_->standardError();
    window_ = *window;
  }

  // The run after its key: as on the in-memory display.
  void expectEndedAsTheInMemoryDisplay() {
    const std::optional<int> status = program_->waitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "the run did not end";
    const testing::WholeRun none = noneRun(directory_);
    EXPECT_EQ(*status, none.exitStatus);
    EXPECT_EQ(program_->standardError(), none.standardError);
    EXPECT_EQ(program_->standardOutput(), "");
    EXPECT_EQ(readWholeFile(directory_ + "/screen.txt"), screenText(none));
    EXPECT_FALSE(server_.windowExists(window_));
  }

  static std::string screenText(const testing::WholeRun& run) {
    std::string text;
    for (const std::string& row : run.screen) text += row + "\n";
    return text;
  }

  Xvfb server_;
  std::unique_ptr<BackgroundProgram> program_;
  unsigned long window_ = 0;
};

TEST_F(WindowRunOnXvfb, WindowShowsTheSnapshotScaledEveryPixelAndAKeyEndsTheRun) {
  waitForTheKeyWait();
  int width = 0, height = 0;
  const std::vector<std::uint8_t> indices =
      testing::decodePngIndices(bytesOf(readWholeFile(directory_ + "/window.png")), width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  // 1280 x 1024 holds the picture twice over.
  EXPECT_EQ(server_.windowSize(window_), (std::pair{1280, 960}));
  const RgbImage expected = testing::scaledPalettePicture(indices, width, height, 2);
  RgbImage shot;
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  do {
    shot = server_.screenshot(window_);
  } while (shot != expected && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(testing::differingPixels(shot, expected), 0u)
      << "screenshot " << shot.width << "x" << shot.height;
  // The graph is still waiting for its key.
  EXPECT_FALSE(program_->waitForExit(200ms).has_value());
  ASSERT_TRUE(server_.typeKeys(window_, {"space"}));
  expectEndedAsTheInMemoryDisplay();
}

TEST_F(WindowRunOnXvfb, ClosingTheWindowEndsTheRun) {
  waitForTheKeyWait();
  EXPECT_FALSE(program_->waitForExit(200ms).has_value());
  ASSERT_EQ(server_.run({PAIRPLOT_CLOSE_REQUEST, std::to_string(window_)}).status, 0);
  expectEndedAsTheInMemoryDisplay();
}

// Left to itself with no terminal to draw on (a dumb one here), the program
// shows the graph in a window when a display server is reachable, and says
// nothing about a graph that could not be shown.
TEST_F(WindowRun, AutoWithADumbTerminalShowsTheGraphInAWindow) {
  Xvfb server;
  if (server.display().empty()) GTEST_SKIP() << "no X server for the test: " << server.failure();
  std::map<std::string, std::string> environment = windowEnvironment(server.display());
  environment["PAIRPLOT_DISPLAY"] = "auto";
  environment["TERM"] = "dumb";
  environment.erase("PAIRPLOT_SNAPSHOT");
  BackgroundProgram program({PAIRPLOT_BINARY, "wave.dat"}, testing::minimalEnvironment(environment),
                            directory_);
  ASSERT_TRUE(program.started());
  const auto window = server.waitForWindow(windowTitle, 30s);
  ASSERT_TRUE(window.has_value()) << program.standardError();
  EXPECT_FALSE(program.waitForExit(200ms).has_value()) << "the graph waits for its key";
  ASSERT_TRUE(server.typeKeys(*window, {"space"}));
  EXPECT_EQ(program.waitForExit(30s), std::optional<int>(0));
  EXPECT_EQ(program.standardError(), "") << "nothing to say about the graph";
}

}  // namespace
}  // namespace pairplot
