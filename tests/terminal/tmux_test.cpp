// The whole program in a real terminal: an 80 x 25 tmux pane, as a user would
// run it at a prompt. The layout of the text, and the terminal as it was found
// after every way out.
#include <gtest/gtest.h>

#include "tests/support/screens.hpp"
#include "tests/terminal/host_tools.hpp"
#include "tests/terminal/tmux_pane.hpp"

namespace pairplot {
namespace {

using testing::PairplotInPane;
using testing::TmuxPane;

const std::vector<std::string>& usageLines = testing::usageScreenLines;

class TmuxRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed (scripts/setup installs it)";
    pane_ = std::make_unique<TmuxPane>(80, 25);
  }

  // Runs pairplot in the pane to its end.
  void runToEnd(const PairplotInPane& run) {
    pane_->start(run);
    ASSERT_TRUE(pane_->waitDone()) << "pairplot did not end; screen:\n" << screenText();
  }

  std::string screenText() const { return pane_->screenText(); }

  // The terminal as found: main screen, cursor visible, the same settings,
  // and nothing left to be read as input by the shell.
  void expectTerminalGivenBack() const {
    testing::expectTerminalGivenBack(*pane_);
  }

  std::unique_ptr<TmuxPane> pane_;
};

TEST_F(TmuxRun, UsageScreenAtTheCursorBelowTheCommandLine) {
  runToEnd({"\r\n\r\n$ pairplot\r\n", {}, {}});
  const std::vector<std::string> screen = pane_->screen();
  ASSERT_EQ(pane_->state().height, 25);
  EXPECT_EQ(screen[2], "$ pairplot");
  for (std::size_t i = 0; i < usageLines.size(); ++i) {
    EXPECT_EQ(screen[3 + i], usageLines[i]) << screenText();
  }
  EXPECT_EQ(screen[10], "");
  const testing::PaneState state = pane_->state();
  EXPECT_EQ(state.cursorRow, 10);
  EXPECT_EQ(state.cursorColumn, 0);
  EXPECT_EQ(pane_->exitStatus(), 0);
  expectTerminalGivenBack();
}

TEST_F(TmuxRun, FullWindowScrollsRowsOneToTwentyFourAndLeavesTheBottomRow) {
  std::string prelude = "\x1b[25;1HBOTTOM ROW\x1b[1;1H";
  std::vector<std::string> lines;
  for (int i = 1; i <= 20; ++i) lines.push_back("earlier line " + std::to_string(i));
  lines.push_back("$ pairplot");
  for (const std::string& line : lines) prelude += line + "\r\n";
  runToEnd({prelude, {}, {}});

  // Rows 1 to 23 hold the last 23 lines written, row 24 the blank line the
  // cursor stands on; row 25 was never touched.
  lines.insert(lines.end(), usageLines.begin(), usageLines.end());
  const std::vector<std::string> screen = pane_->screen();
  for (std::size_t row = 0; row < 23; ++row) {
    EXPECT_EQ(screen[row], lines[lines.size() - 23 + row]) << "row " << row + 1 << "\n"
                                                           << screenText();
  }
  EXPECT_EQ(screen[23], "");
  EXPECT_EQ(screen[24], "BOTTOM ROW");
  const testing::PaneState state = pane_->state();
  EXPECT_EQ(state.cursorRow, 23);
  EXPECT_EQ(state.cursorColumn, 0);
  expectTerminalGivenBack();
}

TEST_F(TmuxRun, StartedOnTheBottomRowTheWindowMakesRoomFirst) {
  runToEnd({"\x1b[24;1Habove\r\n$ pairplot ?", {"?"}, {}});
  const std::vector<std::string> screen = pane_->screen();
  // The line with the cursor stays on row 25; the window scrolled once and
  // the screen is written from row 24 upwards.
  EXPECT_EQ(screen[24], "$ pairplot ?");
  EXPECT_EQ(screen[23], "") << screenText();
  EXPECT_EQ(screen[22], usageLines.back());
  EXPECT_EQ(screen[16], usageLines.front());
  EXPECT_EQ(screen[15], "above");
  expectTerminalGivenBack();
}

TEST_F(TmuxRun, MissingFileGivesTheNotFoundScreenThere) {
  runToEnd({"$ pairplot missing.dat\r\n", {"missing.dat"}, {}});
  const std::vector<std::string> screen = pane_->screen();
  EXPECT_EQ(screen[0], "$ pairplot missing.dat");
  EXPECT_EQ(screen[1], "Pairplotter version 1.0");
  EXPECT_EQ(screen[2], "");
  EXPECT_EQ(screen[3], "Error - File not found");
  EXPECT_EQ(pane_->state().cursorRow, 4);
  expectTerminalGivenBack();
}

TEST_F(TmuxRun, RedirectedOutputCapturesNothing) {
  // The messages reach the terminal even with standard output going elsewhere.
  runToEnd({"$ pairplot > out\r\n", {}, {}, "> out"});
  EXPECT_EQ(pane_->screen()[1], "Pairplotter version 1.0");
  ASSERT_TRUE(testing::fileExists(pane_->directory() + "/out"));
  EXPECT_EQ(testing::readWholeFile(pane_->directory() + "/out"), "");
  expectTerminalGivenBack();
}

}  // namespace
}  // namespace pairplot
