// Which display a run gets when it has no controlling terminal: left to
// itself it quietly shows nothing; asked for the terminal it says why not.
#include <gtest/gtest.h>

#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

using testing::runPairplot;

TEST(PresenterChoice, WithoutATerminalAutoShowsNothingQuietly) {
  const testing::WholeRun run = runPairplot({{}, {{"PAIRPLOT_DISPLAY", "auto"}}});
  EXPECT_EQ(run.exitStatus, 2);
  // The in-memory display copies the usage screen to standard error.
  EXPECT_EQ(run.standardError.rfind("Pairplotter version 1.0\n", 0), 0u) << run.standardError;
  EXPECT_EQ(run.standardError.find("pairplot:"), std::string::npos);
}

TEST(PresenterChoice, AskedForATerminalWithoutOneSaysWhy) {
  for (const char* display : {"terminal", "sixel", "kitty", "iterm2", "symbols"}) {
    const testing::WholeRun run = runPairplot({{}, {{"PAIRPLOT_DISPLAY", display}}});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardError.rfind("pairplot: cannot show the display on a terminal", 0), 0u)
        << display << ": " << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
  }
}

}  // namespace
}  // namespace pairplot
