// The console's layout rules: where text lands, when a line is broken before
// a text, how the window scrolls and that the bottom row is never touched.
#include "core/console.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_pc.hpp"

namespace pairplot {
namespace {

using testing::TestPc;

// Places the cursor, opens a Console on the video of a TestPc, prints, and compares the rows left
// behind with exact strings. startAt, t.row and the console's screen() count rows and columns from
// 1, while writeCell, cell and the video's cursor() count from 0, hence the subtraction in
// startAt. Cells written beforehand act as markers that show what scrolled or was overwritten.
// openConsole must come before printing, since it takes over the starting cursor and may itself
// scroll.
DisplayStart startAt(int row, int column) {
  DisplayStart start;
  start.cursor = {row - 1, column - 1};
  return start;
}

TEST(Console, OpenRecordsModeCursorAndShape) {
  DisplayStart start = startAt(5, 12);
  start.cursorShape = 0x0D0E;
  TestPc t("", start);
  Console console(t.pc.video);
  console.openConsole();
  const TextScreen& s = console.screen();
  EXPECT_EQ(s.startMode, 3);
  EXPECT_EQ(s.currentMode, 3);
  EXPECT_EQ(s.columns, 80);
  EXPECT_EQ(s.rows, 25);
  EXPECT_EQ(s.cursorRow, 5);
  EXPECT_EQ(s.cursorColumn, 12);
  EXPECT_EQ(s.startCursorShape, 0x0D0E);
  EXPECT_EQ(s.attribute, 7);
}

TEST(Console, LinesFillTheWindowThenScrollRowsOneTo24) {
  TestPc t("", startAt(20, 1));
  for (int column = 0; column < 80; ++column) {
    t.pc.video.writeCell({24, column}, {'#', 7});  // the bottom row's own content
  }
  Console console(t.pc.video);
  console.openConsole();
  for (int i = 1; i <= 8; ++i) console.printLine("line " + std::to_string(i));
  // Lines 1 to 5 went to rows 20 to 24; each of 6, 7, 8 scrolled the window.
  EXPECT_EQ(t.row(16), "line 1");
  EXPECT_EQ(t.row(20), "line 5");
  EXPECT_EQ(t.row(21), "line 6");
  EXPECT_EQ(t.row(23), "line 8");
  EXPECT_EQ(t.row(24), "");
  EXPECT_EQ(t.row(25), std::string(80, '#'));
  EXPECT_EQ(console.screen().cursorRow, 24);
  EXPECT_EQ(console.screen().cursorColumn, 1);
  // The video's cursor must agree with the console's own record: row 24, column 1 is {23, 0} here.
  EXPECT_EQ(t.pc.video.cursor(), (CursorPosition{23, 0}));
}

TEST(Console, StartOnBottomRowScrollsOnceBeforeAnything) {
  TestPc t("", startAt(25, 1));
  t.pc.video.writeCell({1, 0}, {'A', 7});   // row 2
  t.pc.video.writeCell({23, 0}, {'B', 7});  // row 24
  t.pc.video.writeCell({24, 0}, {'Z', 7});  // row 25
  Console console(t.pc.video);
  console.openConsole();
  // Opening alone has moved A from row 2 to row 1 and B from row 24 to row 23, which frees row 24
  // for the first text.
  EXPECT_EQ(t.row(1), "A");
  EXPECT_EQ(t.row(23), "B");
  EXPECT_EQ(t.row(24), "");
  console.printLine("first");
  EXPECT_EQ(t.row(24), "");  // the line end after "first" scrolled again
  EXPECT_EQ(t.row(23), "first");
  EXPECT_EQ(t.row(25), "Z");
}

TEST(Console, TextThatDoesNotFitTheRestOfTheRowStartsOnTheNext) {
  TestPc t("", startAt(3, 30));
  // Dots instead of blanks, so that clearing the rest of the row would show.
  for (int column = 0; column < 80; ++column) t.pc.video.writeCell({2, column}, {'.', 7});
  Console console(t.pc.video);
  console.openConsole();
  const std::string fits(23, 'a');
  console.printText(fits);  // columns 30 to 52
  EXPECT_EQ(t.row(3), std::string(29, '.') + fits + std::string(28, '.'));
  const std::string tooLong(55, 'b');
  console.printText(tooLong);  // 28 columns left: goes to the next row
  EXPECT_EQ(t.row(3), std::string(29, '.') + fits + std::string(28, '.'));
  EXPECT_EQ(t.row(4), tooLong);
  // The 55 characters fill columns 1 to 55, leaving the cursor on the next one.
  EXPECT_EQ(console.screen().cursorColumn, 56);
}

TEST(Console, TextLongerThanARowWrapsWithoutALineEndFirst) {
  TestPc t("", startAt(2, 75));
  Console console(t.pc.video);
  console.openConsole();
  // No row could hold 90 characters, so moving down first would gain nothing; they split as 6 + 80
  // + 4 from column 75 on.
  console.printText(std::string(90, 'x'));
  EXPECT_EQ(t.row(2), std::string(74, ' ') + std::string(6, 'x'));
  EXPECT_EQ(t.row(3), std::string(80, 'x'));
  EXPECT_EQ(t.row(4), std::string(4, 'x'));
}

TEST(Console, EmptyLineMovesDownAndWritesNothing) {
  TestPc t("", startAt(4, 10));
  // The marker lies right of the starting cursor, where padding the row with blanks would erase
  // it.
  t.pc.video.writeCell({3, 20}, {'k', 7});
  Console console(t.pc.video);
  console.openConsole();
  console.printLine("");
  EXPECT_EQ(t.row(4), std::string(20, ' ') + "k");
  EXPECT_EQ(console.screen().cursorRow, 5);
  EXPECT_EQ(console.screen().cursorColumn, 1);
}

TEST(Console, ControlBytesAreGlyphsThatTakeOneColumn) {
  TestPc t("", startAt(1, 1));
  Console console(t.pc.video);
  console.openConsole();
  const std::string text{'a', 7, 9, 10, 13, 'z'};
  console.printLine(text);
  EXPECT_EQ(t.row(1), text);
  // Bytes 10 and 13 must not move the cursor, so nothing of the text lands here.
  EXPECT_EQ(t.row(2), "");
  for (int column = 0; column < 6; ++column) {
    EXPECT_EQ(t.pc.video.cell({0, column}).attribute, 7);
  }
}

}  // namespace
}  // namespace pairplot
