// The graph in real terminal emulators' pixels under Xvfb: xterm as a VT340
// (sixel), directly and through tmux with its passthrough on, kitty (its own
// graphics protocol) and mlterm (iTerm2's inline images). While the graph
// waits for its key, the screen holds exactly the picture that
// PAIRPLOT_SNAPSHOT writes; a key typed into the terminal ends the run.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "host/picture/png_writer.hpp"
#include "tests/host/terminal/host_tools.hpp"
#include "tests/host/terminal/tmux_pane.hpp"
#include "tests/host/terminal/x_display.hpp"
#include "tests/support/emulation.hpp"
#include "tests/support/whole_run.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif

namespace pairplot {
namespace {

using testing::XDisplay;

// A damped wave of 61 pairs: long lines in every direction and circles.
std::string waveData() {
  std::ostringstream data;
  for (int i = 0; i <= 60; ++i) {
    const double x = i * 0.25;
    data << x << "," << std::exp(-x / 8) * std::sin(x) << "\r\n";
  }
  return data.str();
}

class EmulatorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    PAIRPLOT_SKIP_UNDER_EMULATION("terminal emulators under Xvfb");
    const std::string missing = XDisplay::missingPrograms();
    if (!missing.empty()) GTEST_SKIP() << "missing " << missing << " (scripts/setup installs them)";
    std::string whyNot;
    display_ = std::make_unique<XDisplay>(whyNot);
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
    directory_ = testing::temporaryDirectory();
    testing::writeFile(directory_ + "/wave.dat", waveData());
  }
  void TearDown() override { testing::stopCommand(terminal_); }

  std::string file(const std::string& name) const { return directory_ + "/" + name; }

  // The script the terminal (or tmux inside it) runs; display is a value for
  // PAIRPLOT_DISPLAY, or "" for the default.
  std::string writeScript(const std::string& display = "") const {
    std::ostringstream script;
    script << "cd '" << directory_ << "'\n";
    if (!display.empty()) script << "PAIRPLOT_DISPLAY=" << display << " ";
    script << "PAIRPLOT_SNAPSHOT='" << file("snapshot.png") << "' '" << PAIRPLOT_BINARY
           << "' wave.dat\n"
           << "echo $? > status\n"
           << "touch done\n";
    testing::writeFile(file("run.sh"), script.str());
    return file("run.sh");
  }

  // Starts the emulator (argv up to the command it runs) on the command.
  void startEmulator(std::vector<std::string> argv, const std::vector<std::string>& command,
                     std::map<std::string, std::string> environment = {}) {
    if (!testing::onPath(argv[0])) GTEST_SKIP() << argv[0] << " is not installed";
    argv.insert(argv.end(), command.begin(), command.end());
    environment.insert({{"DISPLAY", display_->name()},
                        {"TMUX", ""},
                        {"TMUX_PANE", ""},
                        {"LANG", "C.UTF-8"},
                        {"PAIRPLOT_DISPLAY", ""}});
    terminal_ = testing::startCommand(argv, file("terminal.log"), environment);
    ASSERT_GT(terminal_, 0);
  }

  void startXterm(const std::vector<std::string>& command) {
    startEmulator({"xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-xrm",
                   "XTerm*allowWindowOps: true", "-fn", "fixed", "-geometry", "120x45+0+0", "-e"},
                  command);
  }

  // Waits for the graph to wait for its key, then for the picture on screen.
  void expectSnapshotOnScreen() {
    ASSERT_TRUE(testing::waitUntil([&] { return testing::fileExists(file("snapshot.png")); }))
        << "the graph never waited for its key";
    const std::string bytes = testing::readWholeFile(file("snapshot.png"));
    int width = 0, height = 0;
    const std::vector<std::uint8_t> expected =
        decodePngIndices({bytes.begin(), bytes.end()}, width, height);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    std::optional<testing::Offset> found;
    const bool shown = testing::waitUntil([&] {
      found = testing::findPicture(display_->screenshot(), expected, 40, 40);
      return found.has_value();
    });
    ASSERT_TRUE(shown) << "the snapshot's picture is not on the screen";
  }

  void expectKeyEndsTheRun() {
    display_->typeKey("a");
    ASSERT_TRUE(testing::waitUntil([&] { return testing::fileExists(file("done")); }))
        << "a key did not end the run";
    EXPECT_EQ(testing::readWholeFile(file("status")), "0\n");
  }

  std::unique_ptr<XDisplay> display_;
  std::string directory_;
  pid_t terminal_ = -1;
};

TEST_F(EmulatorRun, XtermSixelPictureIsTheSnapshotPixelForPixel) {
  startXterm({"sh", writeScript()});
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
}

TEST_F(EmulatorRun, XtermThroughTmuxWithPassthroughTheSameHolds) {
  if (!testing::TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed";
  testing::TmuxPane tmux(120, 45, true);
  std::vector<std::string> command = tmux.tmuxCommand();
  command.insert(command.end(), {"new-session", "sh " + writeScript()});
  startXterm(command);
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
}

TEST_F(EmulatorRun, KittyGraphicsPictureIsTheSnapshotPixelForPixel) {
  // kitty draws with OpenGL; Xvfb has only the software renderer.
  startEmulator({"kitty", "--config", "NONE", "-o", "initial_window_width=900", "-o",
                 "initial_window_height=700"},
                {"sh", writeScript()}, {{"LIBGL_ALWAYS_SOFTWARE", "1"}});
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
}

TEST_F(EmulatorRun, Iterm2InlineImageIsTheSnapshotPixelForPixel) {
  // mlterm speaks sixel too, which would be preferred: the protocol is named.
  startEmulator({"mlterm", "-g", "120x45+0+0", "-e"}, {"sh", writeScript("iterm2")});
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
}

}  // namespace
}  // namespace pairplot
