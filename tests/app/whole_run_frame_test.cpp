// The program as a script runs it on the in-memory display: what it leaves in
// the screen file, on standard error and on standard output, and its status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screens.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

using testing::runPairplot;
using testing::WholeRunOptions;

const std::vector<std::string>& usageScreen = testing::usageScreenLines;

TEST(WholeRunFrame, UsageScreenForEveryUsageTail) {
  const std::vector<std::vector<std::string>> argumentLists{{},    {"/?"},  {"-?"},         {"a?b"},
                                                            {"?"}, {"   "}, {"my", "file?"}};
  for (const auto& arguments : argumentLists) {
    const auto run = runPairplot(WholeRunOptions{.arguments = arguments});
    // A usage screen asked for with a "?" is a success; one for want of a
    // file name is not.
    const bool asked = !arguments.empty() && arguments.back().find('?') != std::string::npos;
    EXPECT_EQ(run.exitStatus, asked ? 0 : 2);
    ASSERT_EQ(run.screen.size(), 25u);
    EXPECT_EQ(std::vector<std::string>(run.screen.begin(), run.screen.begin() + 7), usageScreen);
    for (std::size_t row = 7; row < 25; ++row) EXPECT_EQ(run.screen[row], "");
    EXPECT_EQ(run.standardOutput, "");
    std::string expectedError;
    for (const auto& line : usageScreen) expectedError += line + "\n";
    // A name with a question mark in it was likely meant as a file name.
    const std::string tail = arguments.empty() ? "" : arguments.back();
    if (tail.find_first_not_of("?/- ") != std::string::npos) {
      const std::string named = arguments.size() == 2 ? "my file?" : tail;
      expectedError += "pairplot: " + named +
                       ": a ? anywhere in the name asks for the usage screen, so no file was "
                       "opened; name one file, without wildcards\n";
    }
    EXPECT_EQ(run.standardError, expectedError);
    EXPECT_FALSE(run.snapshotWritten);
  }
}

TEST(WholeRunFrame, MissingFileGivesNotFoundScreen) {
  const auto run = runPairplot(WholeRunOptions{.arguments = {"no-such-file.dat"}});
  EXPECT_EQ(run.exitStatus, 2);
  ASSERT_GE(run.screen.size(), 4u);
  EXPECT_EQ(run.screen[0], "Pairplotter version 1.0");
  EXPECT_EQ(run.screen[1], "");
  EXPECT_EQ(run.screen[2], "Error - File not found");
  EXPECT_EQ(run.standardError, "Pairplotter version 1.0\n\nError - File not found\n");
  EXPECT_EQ(run.standardOutput, "");
}

TEST(WholeRunFrame, UnknownDisplayFallsBackToNoneWithOneLine) {
  const auto run =
      runPairplot(WholeRunOptions{.arguments = {}, .environment = {{"PAIRPLOT_DISPLAY", "vga"}}});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.screen[0], "Pairplotter version 1.0");
  ASSERT_NE(run.standardError.find('\n'), std::string::npos);
  const std::string firstLine = run.standardError.substr(0, run.standardError.find('\n'));
  EXPECT_NE(firstLine.find("PAIRPLOT_DISPLAY=vga"), std::string::npos) << firstLine;
  EXPECT_NE(run.standardError.find("Pairplotter version 1.0"), std::string::npos);
}

// A setting's value is shown as data lines are: an escape sequence in it
// (one that would set the terminal's title) reaches nobody's terminal.
TEST(WholeRunFrame, SettingsInMessagesAreShownEscaped) {
  const std::string title = "\x1b]0;x\x07";
  const std::string folder = testing::temporaryDirectory();
  testing::writeFile(folder + "/d.dat", "0 0\r\n1 2\r\n");
  const auto run = runPairplot(
      WholeRunOptions{.arguments = {"d.dat"},
                      .environment = {{"PAIRPLOT_DISPLAY", "none" + title},
                                      {"PAIRPLOT_THREADS", "4" + title},
                                      {"PAIRPLOT_SNAPSHOT", folder + "/no/such/" + title + ".png"}},
                      .workingDirectory = folder});
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.standardError.find_first_of("\x1b\x07"), std::string::npos) << run.standardError;
  const std::string shown = "\\x1b]0;x\\x07";
  EXPECT_NE(run.standardError.find("PAIRPLOT_DISPLAY=none" + shown + " is not"), std::string::npos)
      << run.standardError;
  EXPECT_NE(run.standardError.find("PAIRPLOT_THREADS=4" + shown + " is not"), std::string::npos)
      << run.standardError;
  EXPECT_NE(run.standardError.find("/no/such/" + shown + ".png: No such file"), std::string::npos)
      << run.standardError;
}

}  // namespace
}  // namespace pairplot
