// The whole program on a scripted terminal, left to choose its display: a
// run that shows nothing but text sends its lines and nothing else (no
// query, no mode change) and starts no other program; a run with a graph
// writes its text the same way, then takes the terminal over and draws.
// The run is told it is inside tmux, where taking the terminal over starts
// tmux to ask about its passthrough: a stand-in tmux records each start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "tests/host/terminal/scripted_terminal.hpp"
#include "tests/support/process.hpp"
#include "tests/support/screens.hpp"
#include "tests/support/whole_run.hpp"

#ifndef PAIRPLOT_BINARY
#error "PAIRPLOT_BINARY must name the pairplot executable"
#endif

namespace pairplot {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedTerminal;

std::string linesOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

class PlainTextRun : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = testing::temporaryDirectory();
    const std::string bin = directory_ + "/bin";
    ::mkdir(bin.c_str(), 0700);
    testing::writeFile(bin + "/tmux",
                       "#!/bin/sh\necho \"$*\" >> '" + directory_ + "/tmux-started'\nexit 1\n");
    ::chmod((bin + "/tmux").c_str(), 0700);
    const char* path = std::getenv("PATH");
    environment_ = {
        {"PAIRPLOT_DISPLAY", ""},  // left to choose
        {"PAIRPLOT_SNAPSHOT", ""},
        {"PAIRPLOT_SCREEN", ""},
        {"TERM", "xterm-256color"},
        // The graph is drawn in braille only where the locale is UTF-8.
        {"LANG", "C.UTF-8"},
        {"LC_ALL", ""},
        {"LC_CTYPE", ""},
        {"TMUX", directory_ + "/tmux.sock,1,0"},
        {"TMUX_PANE", "%1"},
        {"PATH", bin + ":" + (path != nullptr ? path : "/usr/bin:/bin")},
        {"DISPLAY", ""},
        {"WAYLAND_DISPLAY", ""},
        {"CGASNOWCHK", ""},
    };
    terminal_.keepLineFeeds();
    // Answered at once, should the run ask.
    terminal_.answerQueriesWith({{"\x1b[5;1R\x1b[?1;2c"}});
    probe_ = terminal_.openSlave();
    ::tcgetattr(probe_, &found_);
  }

  void TearDown() override { ::close(probe_); }

  pid_t start(const std::vector<std::string>& arguments,
              const std::map<std::string, std::string>& extra = {}) {
    std::vector<std::string> argv{PAIRPLOT_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::map<std::string, std::string> environment = environment_;
    for (const auto& [name, value] : extra) environment[name] = value;
    return terminal_.startProgram(argv, environment, directory_, directory_ + "/output");
  }

  bool tmuxStarted() const { return testing::fileExists(directory_ + "/tmux-started"); }
  std::string output() const { return testing::readWholeFile(directory_ + "/output"); }
  bool settingsAsFound() const {
    termios now{};
    ::tcgetattr(probe_, &now);
    return sameSettings(now, found_);
  }

  std::string directory_;
  std::map<std::string, std::string> environment_;
  ScriptedTerminal terminal_{80, 25};
  int probe_ = -1;
  termios found_{};
};

TEST_F(PlainTextRun, TextOnlyRunsSendTheirLinesAndNothingElse) {
  testing::writeFile(directory_ + "/bad.dat", "heading\r\n1,2\r\n3,4\r\n");
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    std::string pattern;  // the whole of what the terminal receives
    int exitStatus;
    std::string output = "";  // standard output and error: the lines after the run
  };
  const Row rows[] = {
      {"usage screen", {}, {}, linesOf(testing::usageScreenLines), 2},
      {"usage screen asked for", {"?"}, {}, linesOf(testing::usageScreenLines), 0},
      {"missing file",
       {"missing.dat"},
       {},
       linesOf({"Pairplotter version 1.0", "", "Error - File not found"}),
       2},
      // The first pass prints its line; the display cannot take the graph,
      // so the run ends with the standard error report, whose line the run
      // ends for the shell's prompt.
      {"no graphics mode",
       {"bad.dat"},
       {{"CGASNOWCHK", "no"}},
       "Error in data\r\n\r\nError 5 at pgm-ctr: [0-9]+\r\n",
       1,
       "pairplot: bad.dat: line 1 holds no pair (\"Error in data\"): \"heading\"\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::size_t before = terminal_.written().size();
    const pid_t pid = start(row.arguments, row.environment);
    ASSERT_EQ(testing::waitForExit(pid), row.exitStatus);
    const std::string written = terminal_.writtenUpToNow(probe_).substr(before);
    EXPECT_TRUE(std::regex_match(written, std::regex(row.pattern))) << written;
    EXPECT_EQ(written.find('\x1b'), std::string::npos);
    EXPECT_FALSE(tmuxStarted());
    EXPECT_TRUE(settingsAsFound());
    EXPECT_EQ(output(), row.output);
  }
}

TEST_F(PlainTextRun, GraphRunShowsItsLineOnceThenTakesTheTerminalOver) {
  testing::writeFile(directory_ + "/graph.dat", "heading\r\n0,0\r\n1,3\r\n2,1\r\n3,4\r\n");
  const pid_t pid = start({"graph.dat"});
  // The graph in braille symbols: neither the stand-in tmux nor the
  // scripted terminal offers pixels, and there is no display server.
  const bool drawn = testing::waitUntil([&] {
    const std::string written = terminal_.written();
    const std::size_t screen = written.find("\x1b[?1049h");
    return screen != std::string::npos && written.find("\xe2\xa0", screen) != std::string::npos;
  });
  terminal_.typeNow("x");
  ASSERT_EQ(testing::waitForExit(pid), 0);
  ASSERT_TRUE(drawn) << terminal_.written();

  const std::string written = terminal_.writtenUpToNow(probe_);
  EXPECT_EQ(written.find("Error in data\r\n"), 0u) << written;
  EXPECT_EQ(written.find("Error in data"), written.rfind("Error in data"));
  const std::size_t batch = written.find("\x1b[6n");
  ASSERT_NE(batch, std::string::npos);
  EXPECT_LT(batch, written.find("\x1b[?1049h"));
  EXPECT_TRUE(tmuxStarted());
  EXPECT_TRUE(settingsAsFound());
  // Standard error gets the line that names the heading, after the run.
  EXPECT_EQ(output(),
            "pairplot: graph.dat: line 1 holds no pair (\"Error in data\"): \"heading\"\n");
}

// A dumb terminal (an editor's shell) gets no pictures; with no display
// server either, the run draws in memory and says how to get the graph.
TEST_F(PlainTextRun, DumbTerminalWithoutADisplayServerSaysHowToGetTheGraph) {
  testing::writeFile(directory_ + "/graph.dat", "0,0\r\n1,3\r\n");
  const pid_t pid = start({"graph.dat"}, {{"TERM", "dumb"}});
  ASSERT_EQ(testing::waitForExit(pid), 0);
  const std::string written = terminal_.writtenUpToNow(probe_);
  EXPECT_EQ(written.find('\x1b'), std::string::npos) << written;
  EXPECT_FALSE(tmuxStarted());
  EXPECT_TRUE(settingsAsFound());
  const std::string said = output();
  EXPECT_EQ(said.rfind("pairplot: the graph could not be shown: ", 0), 0u) << said;
  EXPECT_NE(said.find("PAIRPLOT_SNAPSHOT=graph.png"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
}  // namespace pairplot
