// PAIRPLOT_CHECK in the builds that check preconditions (PAIRPLOT_CHECKS:
// the debug, sanitizer and fuzz builds): a broken one stops the program with
// the place and the condition. In the optimised builds it is left out: it
// has no effect and does not even evaluate its condition.
#include "platform/check.hpp"

#include <gtest/gtest.h>

#include "platform/vga.hpp"

namespace pairplot {
namespace {

#if PAIRPLOT_CHECKS

TEST(ChecksDeathTest, AFailedCheckNamesItsConditionAndStops) {
  const int rows = 3;
  EXPECT_DEATH(PAIRPLOT_CHECK(rows < 2), "check_test.cpp:[0-9]+: check failed: rows < 2");
  int evaluated = 0;
  PAIRPLOT_CHECK(++evaluated > 0);
  EXPECT_EQ(evaluated, 1);
}

TEST(ChecksDeathTest, AVgaRowOrPixelOffTheScreen) {
  Vga vga;
  EXPECT_DEATH(vga.row(Vga::height), "check failed: y >= 0 && y < height");
  EXPECT_DEATH(vga.row(-1), "check failed");
  EXPECT_DEATH(vga.setPixel(Vga::width, 0, 15), "check failed");
  EXPECT_DEATH(vga.fillRun(0, 5, 4, 15), "check failed");
  vga.fillRun(Vga::height - 1, 0, Vga::width - 1, 15);
  EXPECT_FALSE(vga.rowBlank(Vga::height - 1));
}

#else

TEST(Checks, AreLeftOutOfTheOptimisedBuilds) {
  int evaluated = 0;
  PAIRPLOT_CHECK(++evaluated < 0);
  // Still running: the broken check stopped nothing.
  EXPECT_EQ(evaluated, 0) << "the condition of a check left out was evaluated";
}

#endif

}  // namespace
}  // namespace pairplot
