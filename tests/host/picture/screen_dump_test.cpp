// The text screen file: every row, glyphs as UTF-8, trailing blanks removed.
#include "host/picture/screen_dump.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_pc.hpp"
#include "tests/support/whole_run.hpp"

namespace pairplot {
namespace {

TEST(ScreenDump, RowsGlyphsAndTrailingBlanks) {
  testing::TestPc t("");
  t.pc.video.writeCell({0, 0}, {'A', 7});
  t.pc.video.writeCell({0, 2}, {0xDB, 7});  // full block
  t.pc.video.writeCell({0, 3}, {0, 7});     // byte 0 shows as a blank
  t.pc.video.writeCell({24, 79}, {0x03, 7});
  std::string expected = "A \xE2\x96\x88\n";
  for (int row = 1; row < 24; ++row) expected += "\n";
  expected += std::string(79, ' ') + "\xE2\x99\xA5\n";
  EXPECT_EQ(renderTextScreen(t.pc.video), expected);
}

}  // namespace
}  // namespace pairplot
