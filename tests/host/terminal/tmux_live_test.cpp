// Live data in a real terminal, an 80 x 25 tmux pane: the line that says
// standard input is being read, for a slow pipe and for the keyboard, and
// gone before the graph or a screen; a followed file drawn again in place,
// and the ways out of it (a key, a signal) giving the terminal back.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/followed_run.hpp"
#include "tests/host/terminal/tmux_pane.hpp"
#include "tests/support/emulation.hpp"
#include "tests/support/process.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

using testing::PairplotInPane;
using testing::TmuxPane;

const std::string zigzag = "0,0\r\n1,3\r\n2,1\r\n3,4\r\n4,2\r\n";
constexpr std::string_view readingLine = "pairplot: reading standard input";

class TmuxLive : public ::testing::Test {
 protected:
  void SetUp() override {
    PAIRPLOT_SKIP_UNDER_EMULATION("tmux panes");
    if (!TmuxPane::usable()) GTEST_SKIP() << "tmux is not installed (scripts/setup installs it)";
    pane_ = std::make_unique<TmuxPane>(80, 25);
  }

  static bool anyRowStarts(const std::vector<std::string>& rows, std::string_view start) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& row) { return row.starts_with(start); });
  }
  bool lineStands() const { return anyRowStarts(pane_->screen(), readingLine); }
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
  // Neither on the screen nor in the history, nor under the graph.
  void expectNoLineLeft() const {
    EXPECT_FALSE(anyRowStarts(pane_->historyAndScreen(), readingLine)) << pane_->screenText();
    if (pane_->state().alternateScreen) {
      EXPECT_FALSE(anyRowStarts(pane_->mainScreen(), readingLine));
    }
  }

  std::unique_ptr<TmuxPane> pane_;
};

// A pipe that gives nothing for three seconds: within two the line says
// the program reads standard input; it is gone when the graph comes.
TEST_F(TmuxLive, ASlowPipeIsSaidToBeReadUntilTheGraphComes) {
  testing::writeFile(pane_->directory() + "/graph.dat", zigzag);
  PairplotInPane run{"$ sleep 3 | pairplot -\r\n", {"-"}, {}};
  run.shellBefore = "mkfifo feed; (sleep 3; cat graph.dat) > feed &";
  run.redirection = "< feed";
  pane_->start(run);
  ASSERT_TRUE(testing::waitUntil([this] { return lineStands(); }, std::chrono::seconds(2)))
      << pane_->screenText();
  EXPECT_TRUE(anyRowStarts(pane_->screen(), std::string(readingLine) + ", 0 bytes so far"));
  EXPECT_FALSE(anyRowStarts(pane_->screen(), std::string(readingLine) + ", 0 bytes so far;"))
      << "a pipe is not the keyboard";
  ASSERT_TRUE(testing::waitUntil([this] { return graphShown(); })) << pane_->screenText();
  expectNoLineLeft();
  pane_->sendKeys({"x"});
  ASSERT_TRUE(pane_->waitDone()) << pane_->screenText();
  EXPECT_EQ(pane_->exitStatus(), 0);
  expectNoLineLeft();
  testing::expectTerminalGivenBack(*pane_);
}

// Followed, a slow pipe's data so far are drawn in place of the line: the
// graph of the first burst while the pipe goes on, then of all of it once
// it has ended, until the key.
TEST_F(TmuxLive, AFollowedPipeIsDrawnInPlaceOfTheLine) {
  const std::string first = zigzag;
  const std::string all = zigzag + "5,9\r\n6,0\r\n";
  testing::writeFile(pane_->directory() + "/first.dat", first);
  testing::writeFile(pane_->directory() + "/rest.dat", all.substr(first.size()));
  const std::string snapshot = pane_->directory() + "/graph.png";
  PairplotInPane run{
      "$ producer | pairplot --follow -\r\n", {"--follow", "-"}, {{"PAIRPLOT_SNAPSHOT", snapshot}}};
  run.shellBefore = "mkfifo feed; (cat first.dat; sleep 3; cat rest.dat) > feed &";
  run.redirection = "< feed";
  pane_->start(run);
  const std::string firstPicture = testing::freshSnapshot(first, "1");
  ASSERT_TRUE(testing::waitUntil([&] {
    return testing::fileExists(snapshot) && testing::readWholeFile(snapshot) == firstPicture;
  })) << pane_->screenText();
  EXPECT_TRUE(graphShown()) << pane_->screenText();
  const std::string allPicture = testing::freshSnapshot(all, "1");
  ASSERT_TRUE(testing::waitUntil([&] { return testing::readWholeFile(snapshot) == allPicture; }));
  EXPECT_TRUE(graphShown());
  EXPECT_FALSE(pane_->done()) << "the graph of all of it waits for its key";
  expectNoLineLeft();
  pane_->sendKeys({"x"});
  ASSERT_TRUE(pane_->waitDone()) << pane_->screenText();
  EXPECT_EQ(pane_->exitStatus(), 0);
  expectNoLineLeft();
  testing::expectTerminalGivenBack(*pane_);
}

// The keyboard: the line names Ctrl-D, stands above the lines typed, and
// is gone once Ctrl-D ends the data. The display is the in-memory one: the
// plotting pass reads the keyboard again, as a device is read, which the
// terminal's graph, its keys read raw, would not let end.
TEST_F(TmuxLive, TheKeyboardIsToldWhichKeyEndsTheData) {
  pane_->start({"$ pairplot -\r\n",
                {"-"},
                {{"PAIRPLOT_LINE_ENDS", "any"},
                 {"PAIRPLOT_DISPLAY", "none"},
                 {"PAIRPLOT_SNAPSHOT", pane_->directory() + "/graph.png"}}});
  ASSERT_TRUE(testing::waitUntil([this] { return lineStands(); }, std::chrono::seconds(2)))
      << pane_->screenText();
  EXPECT_TRUE(anyRowStarts(pane_->screen(),
                           std::string(readingLine) + ", 0 bytes so far; Ctrl-D ends the data"));
  for (const std::string line : {"0,0", "1,3", "2,1"}) {
    pane_->typeLine(line);
    ASSERT_TRUE(testing::waitUntil([&] { return anyRowStarts(pane_->screen(), line); }));
  }
  ASSERT_TRUE(testing::waitUntil([this] {
    return anyRowStarts(pane_->screen(), std::string(readingLine) + ", 12 bytes so far");
  })) << pane_->screenText();
  pane_->sendKeys({"C-d"});
  ASSERT_TRUE(testing::waitUntil([this] { return !lineStands(); })) << pane_->screenText();
  const std::vector<std::string> screen = pane_->screen();
  EXPECT_EQ(screen[0], "$ pairplot -");
  EXPECT_EQ(screen[1], "0,0");
  EXPECT_EQ(screen[3], "2,1");
  // The device is read to its end once more in the first pass, and again
  // in the plotting pass: each asks for an end of its own, with no line.
  for (int ends = 0; ends < 4 && !pane_->done(); ++ends) {
    pane_->sendKeys({"C-d"});
    testing::waitUntil([this] { return pane_->done(); }, std::chrono::milliseconds(500));
    EXPECT_FALSE(lineStands()) << pane_->screenText();
  }
  ASSERT_TRUE(pane_->waitDone()) << pane_->screenText();
  EXPECT_EQ(pane_->exitStatus(), 0);
  EXPECT_TRUE(testing::fileExists(pane_->directory() + "/graph.png"));
  expectNoLineLeft();
  testing::expectTerminalGivenBack(*pane_);
}

// A followed file grown while its graph waits: the snapshot is a fresh
// run's of the grown file; a key or a signal ends it, the terminal given
// back as found, and no temporary file left by the snapshot.
TEST_F(TmuxLive, AFollowedFileIsDrawnAgainUntilAKeyOrASignalEndsIt) {
  const struct {
    const char* way;
    int signal;  // 0: a key
    int status;
  } ways[] = {{"a key", 0, 0}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    pane_ = std::make_unique<TmuxPane>(80, 25);
    const std::string folder = pane_->directory();
    testing::writeFile(folder + "/graph.dat", zigzag);
    const std::string snapshot = folder + "/shots/graph.png";
    std::filesystem::create_directories(folder + "/shots");
    pane_->start({"$ pairplot --follow graph.dat\r\n",
                  {"--follow", "graph.dat"},
                  {{"PAIRPLOT_SNAPSHOT", snapshot}}});
    ASSERT_TRUE(testing::waitUntil([this] { return graphShown(); })) << pane_->screenText();
    const std::string grown = zigzag + "5,9\r\n6,0\r\n";
    const std::string expected = testing::freshSnapshot(grown, "1");
    std::ofstream(folder + "/graph.dat", std::ios::binary | std::ios::app) << "5,9\r\n6,0\r\n";
    EXPECT_TRUE(testing::waitUntil([&] {
      return testing::fileExists(snapshot) && testing::readWholeFile(snapshot) == expected;
    }));
    EXPECT_TRUE(graphShown());
    EXPECT_FALSE(pane_->done());
    if (way.signal == 0) {
      pane_->sendKeys({"x"});
    } else {
      ASSERT_EQ(::kill(pane_->pairplotPid(), way.signal), 0);
    }
    ASSERT_TRUE(pane_->waitDone()) << pane_->screenText();
    EXPECT_EQ(pane_->exitStatus(), way.status);
    testing::expectTerminalGivenBack(*pane_);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/shots")) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"graph.png"});
  }
}

}  // namespace
}  // namespace pairplot
