// The preconditions the debug and sanitizer builds check: a broken one
// stops the program with the place and the condition.
#include "platform/check.hpp"

#include <gtest/gtest.h>

#include "platform/vga.hpp"

namespace pairplot {
namespace {

#if defined(NDEBUG)

TEST(Checks, AreLeftOutOfTheOptimisedBuilds) {
  GTEST_SKIP() << "PAIRPLOT_CHECK tests nothing where NDEBUG is defined";
}

#else

TEST(ChecksDeathTest, AFailedCheckNamesItsConditionAndStops) {
  const int rows = 3;
  EXPECT_DEATH(PAIRPLOT_CHECK(rows < 2), "check_test.cpp:[0-9]+: check failed: rows < 2");
  PAIRPLOT_CHECK(rows > 2);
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

#endif

}  // namespace
}  // namespace pairplot
