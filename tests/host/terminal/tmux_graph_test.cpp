// The graph's way through a real terminal: an 80 x 25 tmux pane (braille
// symbols, since tmux shows no pixels), the key that ends it, the format
// screen, and Ctrl-C, SIGTERM and Ctrl-Z with fg during the graph.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include "host/terminal/terminal_views.hpp"
#include "tests/host/terminal/tmux_pane.hpp"
#include "tests/support/emulation.hpp"
#include "tests/support/ending_signals.hpp"
#include "tests/support/png_decoder.hpp"
#include "tests/support/process.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

using testing::PairplotInPane;
using testing::TmuxPane;

const std::string zigzag = "0,0\r\n1,3\r\n2,1\r\n3,4\r\n4,2\r\n";

// The picture a run wrote as its snapshot.
Vga snapshotPicture(const std::string& path) {
  const std::string bytes = testing::readWholeFile(path);
  int width = 0;
  int height = 0;
  const std::vector<std::uint8_t> indices =
      testing::decodePngIndices({bytes.begin(), bytes.end()}, width, height);
  Vga vga;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      vga.setPixel(x, y, indices[static_cast<std::size_t>(y * width + x)]);
    }
  }
  return vga;
}

class TmuxGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    PAIRPLOT_SKIP_UNDER_EMULATION("tmux panes");
    if (!TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed (scripts/setup installs it)";
    pane_ = std::make_unique<TmuxPane>(80, 25);
  }

  void startOn(const std::string& data) {
    testing::writeFile(pane_->directory() + "/graph.dat", data);
    pane_->start({"$ pairplot graph.dat\r\n", {"graph.dat"}, {}});
  }

  bool graphShown() const {
    if (!pane_->state().alternateScreen) return false;
    for (const std::string& row : pane_->screen()) {
      if (row.find("\xe2\xa0") != std::string::npos || row.find("\xe2\xa1") != std::string::npos ||
          row.find("\xe2\xa2") != std::string::npos || row.find("\xe2\xa3") != std::string::npos) {
        return true;
      }
    }
    return false;
  }

  void waitForGraph() const {
    ASSERT_TRUE(testing::waitUntil([this] { return graphShown(); })) << "no graph on the screen";
  }

  // Cells in the widest row of the screen, up to its last non-blank one.
  int widestRow() const {
    int widest = 0;
    for (const std::string& row : pane_->screen()) {
      int cells = 0;
      for (const char c : row) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      widest = std::max(widest, cells);
    }
    return widest;
  }

  std::string screenText() const { return pane_->screenText(); }

  void expectMainScreenAsFound() const { testing::expectTerminalGivenBack(*pane_); }

  std::unique_ptr<TmuxPane> pane_;
};

TEST_F(TmuxGraph, KeyEndsTheRunOnAnEmptyScreenWithTheCursorHome) {
  startOn(zigzag);
  waitForGraph();
  pane_->sendKeys({"x"});
  ASSERT_TRUE(pane_->waitDone()) << screenText();
  for (const std::string& row : pane_->screen()) EXPECT_EQ(row, "") << screenText();
  const testing::PaneState state = pane_->state();
  EXPECT_EQ(state.cursorRow, 0);
  EXPECT_EQ(state.cursorColumn, 0);
  EXPECT_EQ(pane_->exitStatus(), 0);
  expectMainScreenAsFound();
}

// The text screen is cleared when the graph ends; what the user had on the
// screen goes up into the pane's history instead of being erased.
TEST_F(TmuxGraph, EarlierLinesAndTheCommandLineStayInTheHistory) {
  std::vector<std::string> earlier;
  for (int i = 1; i <= 60; ++i) earlier.push_back("line" + std::to_string(i));
  earlier.push_back("$ pairplot graph.dat");
  std::string prelude;
  for (const std::string& line : earlier) prelude += line + "\r\n";
  testing::writeFile(pane_->directory() + "/graph.dat", zigzag);
  pane_->start({prelude, {"graph.dat"}, {}});
  waitForGraph();
  pane_->sendKeys({"x"});
  ASSERT_TRUE(pane_->waitDone()) << screenText();
  const std::vector<std::string> all = pane_->historyAndScreen();
  ASSERT_GE(all.size(), earlier.size() + 25);
  // The earlier lines, in order, right before the screen, which is empty.
  const std::size_t screenStart = all.size() - 25;
  for (std::size_t i = 0; i < earlier.size(); ++i) {
    EXPECT_EQ(all[screenStart - earlier.size() + i], earlier[i]);
  }
  for (std::size_t row = screenStart; row < all.size(); ++row) EXPECT_EQ(all[row], "") << row;
  expectMainScreenAsFound();
}

TEST_F(TmuxGraph, LineOfTheFirstPassStaysOnceInItsPlaceUnderTheGraph) {
  startOn("heading\r\n" + zigzag);
  waitForGraph();
  const std::vector<std::string> main = pane_->mainScreen();
  EXPECT_EQ(main[0], "$ pairplot graph.dat");
  EXPECT_EQ(main[1], "Error in data");
  for (std::size_t row = 2; row < main.size(); ++row) EXPECT_EQ(main[row], "") << row;
  pane_->sendKeys({"x"});
  ASSERT_TRUE(pane_->waitDone()) << screenText();
  expectMainScreenAsFound();
}

TEST_F(TmuxGraph, SpecialKeyEndsTheRunAsOneKey) {
  startOn(zigzag);
  waitForGraph();
  pane_->sendKeys({"Up"});
  ASSERT_TRUE(pane_->waitDone());
  // The rest of the arrow's sequence was not left for the shell.
  expectMainScreenAsFound();
}

TEST_F(TmuxGraph, FormatErrorLeavesItsFourLinesAtTheTopLeft) {
  startOn("1,2\r\n");
  ASSERT_TRUE(pane_->waitDone()) << screenText();
  const std::vector<std::string> screen = pane_->screen();
  EXPECT_EQ(screen[0], "Pairplotter version 1.0");
  EXPECT_EQ(screen[1], "");
  EXPECT_EQ(screen[2], "Error - File format is invalid");
  EXPECT_EQ(screen[3], "Type PAIRPLT /? for more information");
  // After the run, on standard error: why the data could not be drawn.
  EXPECT_EQ(screen[4], "pairplot: graph.dat: the data span no area: every x is 1 and every y is 2");
  for (std::size_t row = 5; row < screen.size(); ++row) EXPECT_EQ(screen[row], "");
  EXPECT_EQ(pane_->state().cursorRow, 5);
  EXPECT_EQ(pane_->state().cursorColumn, 0);
  expectMainScreenAsFound();
}

// tmux takes a bare APC string for the pane's title: the run asks nothing
// that would rename the pane, whether its passthrough is on or off, and
// whether the program is told it runs in tmux or only sees TERM say so (a
// shell started by ssh from the pane, sudo -i or env -i).
TEST_F(TmuxGraph, PaneTitleIsLeftAsItWas) {
  struct Environment {
    const char* name;
    bool clean;
    std::map<std::string, std::string> variables;
  };
  const std::string title = "\x1b]2;the user's title\x1b\\";
  for (const Environment& environment :
       {Environment{"TMUX set", false, {}},
        Environment{
            "env -i TERM=tmux-256color", true, {{"TERM", "tmux-256color"}, {"LANG", "C.UTF-8"}}},
        Environment{"env -i TERM=screen", true, {{"TERM", "screen"}, {"LANG", "C.UTF-8"}}}}) {
    for (const bool passthrough : {false, true}) {
      for (const std::string& data : {zigzag, std::string("1,2\r\n")}) {
        SCOPED_TRACE(std::string(environment.name) +
                     (passthrough ? ", passthrough on, " : ", passthrough off, ") +
                     (data == zigzag ? "graph" : "format error"));
        pane_ = std::make_unique<TmuxPane>(80, 25, passthrough);
        testing::writeFile(pane_->directory() + "/graph.dat", data);
        PairplotInPane run{
            title + "$ pairplot graph.dat\r\n", {"graph.dat"}, environment.variables};
        run.cleanEnvironment = environment.clean;
        pane_->start(run);
        if (data == zigzag) {
          waitForGraph();
          pane_->sendKeys({"x"});
        }
        ASSERT_TRUE(pane_->waitDone()) << screenText();
        EXPECT_EQ(pane_->paneTitle(), "the user's title");
        expectMainScreenAsFound();
      }
    }
  }
}

// The graph as text in the characters the terminal can show: braille in a
// UTF-8 terminal, the half blocks of the Linux console's font there, and
// ASCII without a UTF-8 locale; each the snapshot reduced to its dots.
TEST_F(TmuxGraph, TextDrawingFitsTheLocaleAndTheConsole) {
  struct Row {
    const char* name;
    std::map<std::string, std::string> variables;
    TextDrawing drawing;
  };
  for (const Row& row : {Row{"UTF-8", {}, TextDrawing::braille},
                         Row{"TERM=linux", {{"TERM", "linux"}}, TextDrawing::blocks},
                         Row{"LC_ALL=C", {{"LC_ALL", "C"}}, TextDrawing::ascii}}) {
    SCOPED_TRACE(row.name);
    pane_ = std::make_unique<TmuxPane>(80, 25);
    testing::writeFile(pane_->directory() + "/graph.dat", zigzag);
    std::map<std::string, std::string> variables = row.variables;
    const std::string snapshot = pane_->directory() + "/graph.png";
    variables["PAIRPLOT_SNAPSHOT"] = snapshot;
    pane_->start({"$ pairplot graph.dat\r\n", {"graph.dat"}, variables});
    ASSERT_TRUE(testing::waitUntil([&] { return testing::fileExists(snapshot); }));
    std::vector<std::string> expected = symbolRows(snapshotPicture(snapshot), 80, 25, row.drawing);
    for (std::string& line : expected) line.erase(line.find_last_not_of(' ') + 1);
    expected.resize(25);
    EXPECT_TRUE(testing::waitUntil([&] { return pane_->screen() == expected; })) << screenText();
    if (row.drawing == TextDrawing::ascii) {
      for (const char c : screenText()) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    }
    pane_->sendKeys({"x"});
    ASSERT_TRUE(pane_->waitDone()) << screenText();
    expectMainScreenAsFound();
  }
}

// Every signal whose default action ends a process, the real-time ones
// included (Ctrl-C, SIGINT from the keyboard, has a test of its own below).
TEST_F(TmuxGraph, TerminatingSignalsDuringTheGraphGiveTheTerminalBack) {
  for (const int signal : testing::endingSignals()) {
    if (signal == SIGINT) continue;
    SCOPED_TRACE(strsignal(signal));
    pane_ = std::make_unique<TmuxPane>(80, 25);
    startOn(zigzag);
    waitForGraph();
    ASSERT_EQ(::kill(pane_->pairplotPid(), signal), 0);
    ASSERT_TRUE(pane_->waitDone());
    // The program still ends by the signal, as the shell expects.
    EXPECT_EQ(pane_->exitStatus(), 128 + signal);
    expectMainScreenAsFound();
  }
}

// A signal the shell set to be ignored before it started the program stays
// ignored: the graph goes on and its key ends it.
TEST_F(TmuxGraph, ASignalIgnoredByTheParentStaysIgnored) {
  testing::writeFile(pane_->directory() + "/graph.dat", zigzag);
  pane_->start({"$ pairplot graph.dat\r\n", {"graph.dat"}, {}, {}, "trap '' USR1 PIPE"});
  waitForGraph();
  ASSERT_EQ(::kill(pane_->pairplotPid(), SIGUSR1), 0);
  ASSERT_EQ(::kill(pane_->pairplotPid(), SIGPIPE), 0);
  EXPECT_FALSE(
      testing::waitUntil([this] { return pane_->done(); }, std::chrono::milliseconds(500)));
  pane_->sendKeys({"x"});
  ASSERT_TRUE(pane_->waitDone());
  EXPECT_EQ(pane_->exitStatus(), 0);
  expectMainScreenAsFound();
}

TEST_F(TmuxGraph, CrashDuringTheGraphGivesTheTerminalBack) {
  // The way a fault or an abort ends the program (the sanitizer build turns
  // it into its report first).
  startOn(zigzag);
  waitForGraph();
  ASSERT_EQ(::kill(pane_->pairplotPid(), SIGSEGV), 0);
  ASSERT_TRUE(pane_->waitDone());
  EXPECT_NE(pane_->exitStatus(), 0);
  expectMainScreenAsFound();
}

TEST_F(TmuxGraph, CtrlCDuringTheGraphGivesTheTerminalBack) {
  startOn(zigzag);
  waitForGraph();
  pane_->sendKeys({"C-c"});
  ASSERT_TRUE(pane_->waitDone());
  EXPECT_EQ(pane_->exitStatus(), 128 + SIGINT);
  expectMainScreenAsFound();
}

TEST_F(TmuxGraph, CtrlZResizeAndFgAtAnInteractiveShell) {
  testing::writeFile(pane_->directory() + "/graph.dat", zigzag);
  pane_->startShell();
  pane_->typeLine("cd " + TmuxPane::shellQuoted(pane_->directory()) +
                  "; stty -a > settings-before");
  pane_->typeLine(pane_->pairplotCommand({"graph.dat"}));
  waitForGraph();
  pane_->sendKeys({"C-z"});
  // Stopped: the shell has the main screen back, with a visible cursor.
  ASSERT_TRUE(testing::waitUntil([this] {
    const testing::PaneState state = pane_->state();
    return !state.alternateScreen && state.cursorVisible &&
           screenText().find("Stopped") != std::string::npos;
  })) << screenText();
  // Resized while stopped: the program is not told, and measures again on fg.
  std::vector<std::string> resize = pane_->tmuxCommand();
  resize.insert(resize.end(), {"resize-window", "-x", "160", "-y", "50"});
  testing::runCommand(resize);
  pane_->typeLine("fg");
  waitForGraph();
  EXPECT_TRUE(testing::waitUntil([this] { return widestRow() == 132; })) << screenText();
  // Back to the size the settings were recorded at.
  resize = pane_->tmuxCommand();
  resize.insert(resize.end(), {"resize-window", "-x", "80", "-y", "25"});
  testing::runCommand(resize);
  EXPECT_TRUE(testing::waitUntil([this] { return widestRow() == 66; })) << screenText();
  pane_->sendKeys({"x"});
  ASSERT_TRUE(testing::waitUntil([this] { return !pane_->state().alternateScreen; }));
  pane_->typeLine("echo $? > status; stty -a > settings-after; : > left-as-input; touch done");
  ASSERT_TRUE(pane_->waitDone()) << screenText();
  EXPECT_EQ(pane_->exitStatus(), 0);
  expectMainScreenAsFound();
}

TEST_F(TmuxGraph, ResizeRedrawsTheGraphForTheNewSize) {
  startOn(zigzag);
  waitForGraph();
  // 80 x 25 cells hold 160 x 100 dots: the picture fits as 132 x 99 dots,
  // 66 cells across; at 160 x 50 as 264 x 198, 132 cells.
  ASSERT_TRUE(testing::waitUntil([this] { return widestRow() == 66; })) << screenText();
  std::vector<std::string> resize = pane_->tmuxCommand();
  resize.insert(resize.end(), {"resize-window", "-x", "160", "-y", "50"});
  testing::runCommand(resize);
  EXPECT_TRUE(testing::waitUntil([this] { return widestRow() == 132; })) << screenText();
  pane_->sendKeys({"x"});
  ASSERT_TRUE(pane_->waitDone());
  EXPECT_FALSE(pane_->state().alternateScreen);
}

}  // namespace
}  // namespace pairplot
