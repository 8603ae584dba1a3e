// Left to itself on a terminal that shows no pixels (a tmux pane) with a
// display server at hand, the program shows the graph in a window and keeps
// its text on the terminal; a key typed on either ends the run.
#include <gtest/gtest.h>

#include "tests/host/terminal/tmux_pane.hpp"
#include "tests/support/emulation.hpp"
#include "tests/support/png_decoder.hpp"
#include "tests/support/process.hpp"
#include "tests/support/whole_run.hpp"
#include "tests/support/xvfb.hpp"

namespace pairplot {
namespace {

using testing::TmuxPane;
using testing::Xvfb;

class WindowFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    PAIRPLOT_SKIP_UNDER_EMULATION("the window on Xvfb and tmux");
    const std::string missing = Xvfb::missingPrograms();
    if (!missing.empty()) GTEST_SKIP() << "missing " << missing << " (scripts/setup installs them)";
    if (!TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed";
    display_ = std::make_unique<Xvfb>();
    if (display_->display().empty()) GTEST_SKIP() << display_->failure();
    start("");
  }

  // pairplot in a new pane; display is a value for PAIRPLOT_DISPLAY, or ""
  // for the default.
  void start(const std::string& display) {
    pane_ = std::make_unique<TmuxPane>(80, 25);
    testing::writeFile(pane_->directory() + "/graph.dat", "0,0\r\n1,3\r\n2,1\r\n3,4\r\n4,2\r\n");
    snapshot_ = pane_->directory() + "/snapshot.png";
    std::map<std::string, std::string> environment{{"DISPLAY", display_->display()},
                                                   {"PAIRPLOT_SNAPSHOT", snapshot_},
                                                   {"LSAN_OPTIONS", PAIRPLOT_WINDOW_LEAK_OPTIONS}};
    if (!display.empty()) environment["PAIRPLOT_DISPLAY"] = display;
    pane_->start({"$ pairplot graph.dat\r\n", {"graph.dat"}, environment});
  }

  // The window, at twice the size on the 1280 x 1024 screen, holds the
  // snapshot's picture; the terminal is not in its picture screen.
  void expectGraphInTheWindow() {
    ASSERT_TRUE(testing::waitUntil([&] { return testing::fileExists(snapshot_); }))
        << "the graph never waited for its key";
    const std::string bytes = testing::readWholeFile(snapshot_);
    int width = 0, height = 0;
    const std::vector<std::uint8_t> expected =
        testing::decodePngIndices({bytes.begin(), bytes.end()}, width, height);
    ASSERT_EQ(width * height, 640 * 480);
    EXPECT_TRUE(testing::waitUntil([&] {
      return testing::findScreen(display_->screenshot(), expected, 0, 64, 2).has_value();
    })) << "the picture is not in a window";
    EXPECT_FALSE(pane_->state().alternateScreen);
    EXPECT_EQ(pane_->screen()[0], "$ pairplot graph.dat");
  }

  void expectRunEndedCleanly(int status = 0) {
    ASSERT_TRUE(pane_->waitDone());
    EXPECT_EQ(pane_->exitStatus(), status);
    EXPECT_EQ(pane_->settingsAfter(), pane_->settingsBefore());
    EXPECT_EQ(pane_->leftAsInput(), "");
    const testing::PaneState state = pane_->state();
    // A run that ends with its key has cleared the screen; one interrupted
    // leaves it as it was.
    if (status == 0) {
      EXPECT_EQ(state.cursorRow, 0);
      EXPECT_EQ(state.cursorColumn, 0);
    }
    EXPECT_TRUE(state.cursorVisible);
    EXPECT_TRUE(state.automaticWrap);
    EXPECT_EQ(state.scrollTop, 0);
    EXPECT_EQ(state.scrollBottom, state.height - 1);
  }

  std::unique_ptr<Xvfb> display_;
  std::unique_ptr<TmuxPane> pane_;
  std::string snapshot_;
};

TEST_F(WindowFallback, KeyOnTheTerminalEndsTheRun) {
  expectGraphInTheWindow();
  pane_->sendKeys({"x"});
  expectRunEndedCleanly();
}

TEST_F(WindowFallback, KeyInTheWindowEndsTheRun) {
  expectGraphInTheWindow();
  display_->typeKeyUnderPointer("b");
  expectRunEndedCleanly();
}

// Asked for by name, the window has the graph and the terminal keeps the
// console's lines; a key typed on the terminal ends the run too, and neither
// it nor the keys after it are echoed or left for the shell.
TEST_F(WindowFallback, WindowAskedForAKeyOnTheTerminalEndsTheRunAndNothingIsLeft) {
  start("window");
  ASSERT_TRUE(testing::waitUntil([&] { return testing::fileExists(snapshot_); }));
  ASSERT_TRUE(display_->waitForWindow("Pairplotter version 1.0", std::chrono::seconds(10)));
  // One write of three keys: all of them arrive while the run still reads
  // the terminal. Keys sent by a later command could arrive after the run has
  // ended, and would then rightly be the shell's.
  pane_->sendKeys({"-l", "xyz"});
  ASSERT_TRUE(pane_->waitDone()) << pane_->screenText();
  EXPECT_EQ(pane_->exitStatus(), 0);
  EXPECT_EQ(pane_->settingsAfter(), pane_->settingsBefore());
  EXPECT_EQ(pane_->leftAsInput(), "");
  const std::string screen = pane_->screenText();
  EXPECT_EQ(screen.find_first_of("xyz", screen.find('\n')), std::string::npos) << screen;
}

// Started in the background from an interactive shell, the run leaves the
// terminal to the shell (taking it would stop the run): the window's key
// ends it.
TEST_F(WindowFallback, WindowAskedForInTheBackgroundLeavesTheTerminalAlone) {
  pane_ = std::make_unique<TmuxPane>(80, 25);
  testing::writeFile(pane_->directory() + "/graph.dat", "0,0\r\n1,3\r\n2,1\r\n3,4\r\n4,2\r\n");
  pane_->startShell();
  pane_->typeLine("cd " + TmuxPane::shellQuoted(pane_->directory()) +
                  "; stty -a > settings-before");
  pane_->typeLine("DISPLAY=" + display_->display() + " PAIRPLOT_DISPLAY=window LSAN_OPTIONS=" +
                  TmuxPane::shellQuoted(PAIRPLOT_WINDOW_LEAK_OPTIONS) + " " +
                  pane_->pairplotCommand({"graph.dat"}) + " &");
  const auto window = display_->waitForWindow("Pairplotter version 1.0", std::chrono::seconds(10));
  ASSERT_TRUE(window.has_value()) << pane_->screenText();
  // A run stopped for touching the terminal never shows its window: the
  // pane then says "Stopped".
  ASSERT_TRUE(display_->typeKeys(*window, {"b"})) << pane_->screenText();
  pane_->typeLine(
      "wait $!; echo $? > status; stty -a > settings-after; : > left-as-input; touch done");
  ASSERT_TRUE(pane_->waitDone()) << pane_->screenText();
  EXPECT_EQ(pane_->exitStatus(), 0) << pane_->screenText();
  EXPECT_EQ(pane_->screenText().find("Stopped"), std::string::npos) << pane_->screenText();
  EXPECT_EQ(pane_->settingsAfter(), pane_->settingsBefore());
}

// Ctrl-C in the window is the interrupt, as on the terminal: the run ends
// with 130, and the terminal is given back.
TEST_F(WindowFallback, CtrlCInTheWindowEndsTheRunAsOnTheTerminal) {
  for (const std::string display : {"", "window"}) {
    SCOPED_TRACE(display.empty() ? "auto" : display);
    if (!display.empty()) start(display);
    ASSERT_TRUE(testing::waitUntil([&] { return testing::fileExists(snapshot_); }));
    const auto window =
        display_->waitForWindow("Pairplotter version 1.0", std::chrono::seconds(10));
    ASSERT_TRUE(window.has_value());
    ASSERT_TRUE(display_->typeKeys(*window, {"ctrl+c"}));
    expectRunEndedCleanly(130);
    EXPECT_FALSE(display_->windowExists(*window));
  }
}

}  // namespace
}  // namespace pairplot
