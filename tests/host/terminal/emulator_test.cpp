// The graph in real terminal emulators' pixels under Xvfb: xterm as a VT340
// (sixel), directly and through tmux with its passthrough on, kitty (its own
// graphics protocol) and mlterm (iTerm2's inline images). While the graph
// waits for its key, the screen holds exactly the picture that
// PAIRPLOT_SNAPSHOT writes; a key typed into the terminal ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "host/picture/fitted_picture.hpp"
#include "tests/host/terminal/tmux_pane.hpp"
#include "tests/support/emulation.hpp"
#include "tests/support/png_decoder.hpp"
#include "tests/support/process.hpp"
#include "tests/support/whole_run.hpp"
#include "tests/support/xvfb.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif

namespace pairplot {
namespace {

using testing::Xvfb;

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
    const std::string missing = Xvfb::missingPrograms();
    if (!missing.empty()) GTEST_SKIP() << "missing " << missing << " (scripts/setup installs them)";
    display_ = std::make_unique<Xvfb>();
    if (display_->display().empty()) GTEST_SKIP() << display_->failure();
    directory_ = testing::temporaryDirectory();
    testing::writeFile(directory_ + "/wave.dat", waveData());
  }
  void TearDown() override { testing::stopCommand(terminal_); }

  std::string file(const std::string& name) const { return directory_ + "/" + name; }

  // The script the terminal (or tmux inside it) runs; display is a value for
  // PAIRPLOT_DISPLAY, or "" for the default.
  // before is shell commands run first; a terminal that stays open after the
  // run keeps its screen and history to be looked at.
  // prefix goes before the command (env -i ..., say).
  std::string writeScript(const std::string& display = "", const std::string& before = "",
                          bool stayOpen = false, const std::string& prefix = "") const {
    std::ostringstream script;
    script << "cd '" << directory_ << "'\n"
           << "printf '\\033]2;user title\\033\\\\'\n"
           << before << prefix;
    if (!display.empty()) script << "PAIRPLOT_DISPLAY=" << display << " ";
    script << "PAIRPLOT_SNAPSHOT='" << file("snapshot.png") << "' '" << PAIRPLOT_BINARY
           << "' wave.dat\n"
           << "echo $? > status\n"
           << "touch done\n";
    if (stayOpen) script << "exec sleep 3600\n";
    testing::writeFile(file("run.sh"), script.str());
    return file("run.sh");
  }

  // Starts the emulator (argv up to the command it runs) on the command.
  void startEmulator(std::vector<std::string> argv, const std::vector<std::string>& command,
                     std::map<std::string, std::string> environment = {}) {
    if (!testing::onPath(argv[0])) GTEST_SKIP() << argv[0] << " is not installed";
    argv.insert(argv.end(), command.begin(), command.end());
    environment.insert({{"DISPLAY", display_->display()},
                        {"TMUX", ""},
                        {"TMUX_PANE", ""},
                        {"LANG", "C.UTF-8"},
                        {"LC_ALL", ""},
                        // mlterm will not start without a home to read its settings from.
                        {"HOME", directory_},
                        {"PAIRPLOT_DISPLAY", ""}});
    terminal_ = testing::startCommand(argv, file("terminal.log"), environment);
    ASSERT_GT(terminal_, 0);
  }

  // xterm as a VT340 with the fixed font (6 x 13 pixels a cell).
  void startXterm(const std::vector<std::string>& command, const std::string& geometry = "120x45",
                  const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv{"xterm",
                                  "-ti",
                                  "vt340",
                                  "-xrm",
                                  "XTerm*numColorRegisters: 256",
                                  "-xrm",
                                  "XTerm*allowWindowOps: true",
                                  "-fn",
                                  "fixed",
                                  "-geometry",
                                  geometry + "+0+0"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back("-e");
    startEmulator(argv, command);
  }

  // kitty draws with OpenGL; Xvfb has only the software renderer.
  void startKitty(const std::vector<std::string>& command) {
    startEmulator({"kitty", "--config", "NONE", "-o", "initial_window_width=900", "-o",
                   "initial_window_height=700"},
                  command, {{"LIBGL_ALWAYS_SOFTWARE", "1"}});
  }

  // xterm's options for printing its whole history and screen to a file on
  // Alt+P (printXtermHistory).
  std::vector<std::string> printingOptions() const {
    return {"-sl",  "500",
            "-xrm", "XTerm*printerCommand: cat > '" + file("printed") + "'",
            "-xrm", "XTerm*printAttributes: 0",
            "-xrm", "XTerm*VT100.translations: #override Meta<Key>p: print-everything()"};
  }

  // Every line of xterm's history and screen, trailing blanks removed.
  // Waits for at least the lines expected, or for the file to stay the same
  // for a second.
  std::vector<std::string> printXtermHistory(std::size_t expectedLines) {
    display_->typeKeyUnderPointer("alt+p");
    std::string text;
    std::string before;
    int unchanged = 0;
    testing::waitUntil([&] {
      before = text;
      text = testing::readWholeFile(file("printed"));
      unchanged = text == before && !text.empty() ? unchanged + 1 : 0;
      return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >=
                 expectedLines ||
             unchanged >= 50;
    });
    EXPECT_FALSE(text.empty()) << "xterm printed nothing";
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // Waits for the graph to wait for its key: the snapshot's colour indices
  // (empty, with a failure, if it never does).
  std::vector<std::uint8_t> waitForSnapshot() {
    if (!testing::waitUntil([&] { return testing::fileExists(file("snapshot.png")); })) {
      ADD_FAILURE() << "the graph never waited for its key";
      return {};
    }
    const std::string bytes = testing::readWholeFile(file("snapshot.png"));
    int width = 0, height = 0;
    std::vector<std::uint8_t> indices =
        testing::decodePngIndices({bytes.begin(), bytes.end()}, width, height);
    if (width != 640 || height != 480) {
      ADD_FAILURE() << "snapshot of " << width << " x " << height;
      return {};
    }
    return indices;
  }

  // Waits for the graph to wait for its key, then for the picture on screen.
  void expectSnapshotOnScreen() {
    const std::vector<std::uint8_t> expected = waitForSnapshot();
    ASSERT_FALSE(expected.empty());
    std::optional<testing::Offset> found;
    const bool shown = testing::waitUntil([&] {
      found = testing::findScreen(display_->screenshot(), expected, 40, 40);
      return found.has_value();
    });
    ASSERT_TRUE(shown) << "the snapshot's picture is not on the screen";
  }

  // Types a line into the terminal under the pointer, as a user would.
  void typeLine(const std::string& line) const {
    display_->run({"xdotool", "mousemove", "100", "100", "sleep", "0.2", "type", "--delay", "5",
                   line + "\n"});
  }

  void expectKeyEndsTheRun() {
    display_->typeKeyUnderPointer("a");
    ASSERT_TRUE(testing::waitUntil([&] { return testing::fileExists(file("done")); }))
        << "a key did not end the run";
    EXPECT_EQ(testing::readWholeFile(file("status")), "0\n");
  }

  std::unique_ptr<Xvfb> display_;
  std::string directory_;
  pid_t terminal_ = -1;
};

TEST_F(EmulatorRun, XtermSixelPictureIsTheSnapshotPixelForPixel) {
  startXterm({"sh", writeScript()});
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
}

// The text screen is cleared when the graph ends; the user's lines and the
// command line go up into xterm's scrollback instead of being erased.
TEST_F(EmulatorRun, XtermKeepsTheUsersLinesInItsScrollback) {
  startXterm(
      {"sh", writeScript("", "printf 'line%s\\n' $(seq 1 60); echo '$ pairplot wave.dat'\n", true)},
      "80x35", printingOptions());
  if (IsSkipped()) return;
  ASSERT_FALSE(waitForSnapshot().empty());
  expectKeyEndsTheRun();
  std::vector<std::string> expected;
  for (int i = 1; i <= 60; ++i) expected.push_back("line" + std::to_string(i));
  expected.push_back("$ pairplot wave.dat");
  // The screen after them is empty, as the cleared text screen is.
  expected.resize(expected.size() + 35);
  const std::vector<std::string> lines = printXtermHistory(expected.size());
  const auto first = std::find(lines.begin(), lines.end(), "line1");
  EXPECT_EQ(std::vector<std::string>(first, lines.end()), expected);
}

// 80 x 35 cells of 6 x 13 pixels hold 480 x 442 pixels above the last row:
// the picture is reduced to 480 x 360, and every lit pixel of it stands
// under a lit pixel on the screen.
TEST_F(EmulatorRun, XtermTooSmallForThePictureShowsItFitted) {
  startXterm({"sh", writeScript()}, "80x35");
  if (IsSkipped()) return;
  const std::vector<std::uint8_t> snapshot = waitForSnapshot();
  ASSERT_FALSE(snapshot.empty());
  Vga vga;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      vga.setPixel(x, y, snapshot[static_cast<std::size_t>(y * 640 + x)]);
    }
  }
  const IndexedPicture fitted = fittedPicture(vga, {480, 360});
  std::optional<testing::Offset> found;
  testing::RgbImage shot;
  ASSERT_TRUE(testing::waitUntil([&] {
    shot = display_->screenshot();
    found = testing::findPicture(shot, fitted.indices, 480, 360, 40, 40);
    return found.has_value();
  })) << "the fitted picture is not on the screen";
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (snapshot[static_cast<std::size_t>(y * 640 + x)] == 0) continue;
      ASSERT_FALSE(testing::blackAt(shot, found->x + x * 480 / 640, found->y + y * 360 / 480))
          << "lit pixel " << x << ", " << y << " is not shown";
    }
  }
  expectKeyEndsTheRun();
}

// Stopped with Ctrl-Z, the window made 400 x 300 pixels, continued with fg:
// the program, told nothing of the resize while stopped, measures the
// terminal again and shows the whole picture at the new fit.
TEST_F(EmulatorRun, XtermCtrlZResizeAndFgShowTheWholePictureAtTheNewFit) {
  startXterm({"bash", "--norc", "--noprofile", "-i"});
  if (IsSkipped()) return;
  typeLine("cd '" + directory_ + "'");
  typeLine(std::string("PAIRPLOT_SNAPSHOT=snapshot.png '") + PAIRPLOT_BINARY + "' wave.dat");
  expectSnapshotOnScreen();
  const std::vector<std::uint8_t> snapshot = waitForSnapshot();
  display_->run({"xdotool", "mousemove", "100", "100", "sleep", "0.2", "key", "ctrl+z"});
  ASSERT_TRUE(testing::waitUntil(
      [&] { return !testing::findScreen(display_->screenshot(), snapshot, 40, 40); }));
  // xterm resizes its text area when asked (allowWindowOps).
  typeLine("printf '\\033[4;300;400t'; sleep 0.5; stty size > size");
  ASSERT_TRUE(testing::waitUntil([&] { return !testing::readWholeFile(file("size")).empty(); }));
  int rows = 0;
  int columns = 0;
  std::istringstream(testing::readWholeFile(file("size"))) >> rows >> columns;
  ASSERT_LT(columns * 6, 640) << "the window was not made smaller";
  typeLine("fg");
  // The fixed font's cells are 6 x 13 pixels; the last row is left free.
  const PictureSize size = fittedSize(columns * 6, (rows - 1) * 13);
  Vga vga;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x)
      vga.setPixel(x, y, snapshot[static_cast<std::size_t>(y * 640 + x)]);
  }
  const IndexedPicture fitted = fittedPicture(vga, size);
  std::optional<testing::Offset> found;
  testing::RgbImage shot;
  ASSERT_TRUE(testing::waitUntil([&] {
    shot = display_->screenshot();
    found = testing::findPicture(shot, fitted.indices, size.width, size.height, 40, 40);
    return found.has_value();
  })) << "the picture at "
      << size.width << " x " << size.height << " is not on the screen";
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (snapshot[static_cast<std::size_t>(y * 640 + x)] == 0) continue;
      ASSERT_FALSE(
          testing::blackAt(shot, found->x + x * size.width / 640, found->y + y * size.height / 480))
          << "lit pixel " << x << ", " << y << " is not shown";
    }
  }
  display_->run({"xdotool", "mousemove", "100", "100", "sleep", "0.2", "key", "a"});
  typeLine("echo $? > status; touch done");
  ASSERT_TRUE(testing::waitUntil([&] { return testing::fileExists(file("done")); }));
  EXPECT_EQ(testing::readWholeFile(file("status")), "0\n");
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
  // Only what went through the passthrough reached xterm: tmux took no
  // string sequence for the pane's title.
  EXPECT_EQ(tmux.paneTitle(), "user title");
}

// After ssh from the pane or env -i, only TERM says tmux: tmux names itself
// in its answer, and the terminal outside is asked through the passthrough,
// which is on here. The picture comes through, and the pane keeps its title.
TEST_F(EmulatorRun, XtermThroughTmuxKnownOnlyByTermTheSameHolds) {
  if (!testing::TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed";
  testing::TmuxPane tmux(120, 45, true);
  std::vector<std::string> command = tmux.tmuxCommand();
  command.insert(command.end(),
                 {"new-session", "sh " + writeScript("", "", false,
                                                     "env -i PATH=/usr/bin:/bin "
                                                     "TERM=tmux-256color LANG=C.UTF-8 ")});
  startXterm(command);
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
  EXPECT_EQ(tmux.paneTitle(), "user title");
}

// With tmux's focus-events on, tmux tells the program when its window is
// left and shown again. tmux paints the other window over a sixel picture,
// and, shown again, the pane blank until the picture is drawn again after
// tmux's redraw. (A kitty picture, kept by kitty apart from the text, is
// deleted when the window is left; tmux 3.3 hands on nothing from a pane not
// shown, so that only works with a tmux that does.)
TEST_F(EmulatorRun, XtermThroughTmuxThePictureComesBackWithItsWindow) {
  if (!testing::TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed";
  testing::TmuxPane tmux(120, 45, true);
  tmux.configure("set -g focus-events on");
  std::vector<std::string> command = tmux.tmuxCommand();
  command.insert(command.end(), {"new-session", "sh " + writeScript()});
  startXterm(command);
  if (IsSkipped()) return;
  expectSnapshotOnScreen();
  const std::vector<std::uint8_t> snapshot = waitForSnapshot();
  std::vector<std::string> other = tmux.tmuxCommand();
  other.insert(other.end(), {"new-window", "echo the other window; sleep 3600"});
  testing::runCommand(other);
  EXPECT_TRUE(testing::waitUntil([&] {
    return !testing::findScreen(display_->screenshot(), snapshot, 40, 40) &&
           tmux.screenText().find("the other window") != std::string::npos;
  })) << "the picture stays over the other window";
  std::vector<std::string> back = tmux.tmuxCommand();
  back.insert(back.end(), {"select-window", "-t", ":0"});
  testing::runCommand(back);
  expectSnapshotOnScreen();
  expectKeyEndsTheRun();
}

TEST_F(EmulatorRun, KittyGraphicsPictureIsTheSnapshotPixelForPixel) {
  startKitty({"sh", writeScript()});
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
