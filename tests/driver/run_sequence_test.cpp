// The run frame on the in-memory PC: the usage screen, the not-found screen,
// the standard error report and what the end step leaves on the display.
#include "driver/run_sequence.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/screens.hpp"
#include "tests/support/test_pc.hpp"

namespace pairplot {
namespace {

using testing::TestPc;

const std::vector<std::string>& usageScreen = testing::usageScreenLines;

std::vector<std::string> rows(const TestPc& t, int first, int count) {
  std::vector<std::string> out;
  for (int row = first; row < first + count; ++row) out.push_back(t.row(row));
  return out;
}

DisplayStart startAt(int row, int column) {
  DisplayStart start;
  start.cursor = {row - 1, column - 1};
  return start;
}

TEST(RunSequence, UsageScreenAtTheCursorForEveryUsageTail) {
  for (const char* tail : {"", "   ", "?", "/?", "-?", "a?b"}) {
    TestPc t(tail, startAt(3, 1));
    t.pc.video.writeCell({0, 0}, {'$', 7});  // what the screen showed before stays
    Program program(t.pc);
    // Only a usage screen asked for is a success; one for want of a name is not.
    const bool asked = std::string_view(tail).find('?') != std::string_view::npos;
    EXPECT_EQ(program.run(), asked ? 0 : 2) << "[" << tail << "]";
    EXPECT_EQ(program.outcome(), asked ? RunOutcome::usageAsked : RunOutcome::usageForEmptyTail);
    EXPECT_EQ(t.row(1), "$");
    EXPECT_EQ(rows(t, 3, 7), usageScreen) << "[" << tail << "]";
    EXPECT_EQ(t.pc.video.cursor(), (CursorPosition{9, 0}));
    EXPECT_EQ(t.pc.video.currentMode(), 3);
    EXPECT_TRUE(t.files.openedNames.empty());
  }
}

TEST(RunSequence, UsageScreenScrollsTheWindowAndLeavesTheBottomRow) {
  TestPc t("", startAt(22, 1));
  t.pc.video.writeCell({24, 0}, {'#', 7});
  t.pc.video.writeCell({20, 0}, {'p', 7});  // the prompt line the user typed on, row 21
  Program(t.pc).run();
  // Seven lines from row 22: the line ends of the last five scrolled the window.
  EXPECT_EQ(t.row(16), "p");
  EXPECT_EQ(rows(t, 17, 7), usageScreen);
  EXPECT_EQ(t.row(24), "");
  EXPECT_EQ(t.row(25), "#");
}

TEST(RunSequence, MissingFileGivesTheNotFoundScreenAtTheCursor) {
  TestPc t("missing.dat", startAt(2, 1));
  EXPECT_EQ(Program(t.pc).run(), 2);
  EXPECT_EQ(rows(t, 2, 4), (std::vector<std::string>{"Pairplotter version 1.0", "",
                                                     "Error - File not found", ""}));
  EXPECT_EQ(t.pc.video.currentMode(), 3);
  EXPECT_EQ(t.files.openHandles(), 0);
}

}  // namespace
}  // namespace pairplot
