// The whole program in a real terminal: an 80 x 25 tmux pane, as a user would
// run it at a prompt. The layout of the text, and the terminal as it was found
// after every way out.
#include <gtest/gtest.h>

#include "tests/host/terminal/tmux_pane.hpp"
#include "tests/support/emulation.hpp"
#include "tests/support/process.hpp"
#include "tests/support/screens.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

using testing::PairplotInPane;
using testing::TmuxPane;

const std::vector<std::string>& usageLines = testing::usageScreenLines;

class TmuxRun : public ::testing::Test {
 protected:
  void SetUp() override {
    PAIRPLOT_SKIP_UNDER_EMULATION("tmux panes");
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
  void expectTerminalGivenBack() const { testing::expectTerminalGivenBack(*pane_); }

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
  EXPECT_EQ(pane_->exitStatus(), 2);  // no file name
  expectTerminalGivenBack();
}

// The terminal is not asked where its cursor stands for a screen of text:
// the lines go out as any program's output, and where they reach the bottom
// the whole screen scrolls under them.
TEST_F(TmuxRun, TextThatReachesTheBottomScrollsTheScreenAsAnyOutput) {
  for (const int earlier : {20, 24}) {  // the command line ends on row 21, or on row 25
    SCOPED_TRACE(std::to_string(earlier) + " earlier lines");
    pane_ = std::make_unique<TmuxPane>(80, 25);
    std::vector<std::string> lines;
    for (int i = 1; i < earlier; ++i) lines.push_back("earlier line " + std::to_string(i));
    lines.push_back("$ pairplot");
    std::string prelude;
    for (const std::string& line : lines) prelude += line + "\r\n";
    runToEnd({prelude, {}, {}});

    lines.insert(lines.end(), usageLines.begin(), usageLines.end());
    lines.push_back("");  // the row the cursor is left on
    const std::vector<std::string> screen = pane_->screen();
    for (std::size_t row = 0; row < 25; ++row) {
      EXPECT_EQ(screen[row], lines[lines.size() - 25 + row]) << "row " << row + 1 << "\n"
                                                             << screenText();
    }
    const testing::PaneState state = pane_->state();
    EXPECT_EQ(state.cursorRow, 24);
    EXPECT_EQ(state.cursorColumn, 0);
    expectTerminalGivenBack();
  }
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

// The standard error report leaves the cursor after its number; the run
// ends that line, so the shell's prompt starts on a fresh one.
TEST_F(TmuxRun, PromptAfterTheStandardErrorReportStartsAFreshLine) {
  // Line feeds alone: the whole file is one line, longer than a text may be.
  std::string data;
  for (int i = 0; i < 1000; ++i) data += std::to_string(i) + ",1\n";
  testing::writeFile(pane_->directory() + "/unix.dat", data);
  runToEnd({"$ pairplot unix.dat\r\n", {"unix.dat"}, {}});
  const std::vector<std::string> screen = pane_->screen();
  // The report's own line end comes first.
  EXPECT_EQ(screen[1], "");
  ASSERT_EQ(screen[2].rfind("Error 15 at pgm-ctr: ", 0), 0u) << screenText();
  // Then, on standard error, the line at fault and the hint for the line ends.
  EXPECT_EQ(screen[3].rfind("pairplot: unix.dat: Error 15 arose at line 1, ", 0), 0u)
      << screenText();
  const auto rows = static_cast<std::size_t>(pane_->state().cursorRow);
  ASSERT_GT(rows, 4u) << screenText();
  std::string hint;
  for (std::size_t row = 4; row < rows; ++row) hint += screen[row];
  EXPECT_NE(hint.find("unix2dos unix.dat"), std::string::npos) << screenText();
  const testing::PaneState state = pane_->state();
  EXPECT_EQ(state.cursorColumn, 0);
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
