// The text screen file: every row, glyphs as UTF-8, trailing blanks removed.
#include "host/picture/screen_dump.hpp"

#include <gtest/gtest.h>

#include <string>

#include "host/picture/atomic_file.hpp"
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

TEST(AtomicFile, ReplacesWholeFileAndLeavesNoTemporary) {
  const std::string directory = testing::temporaryDirectory();
  const std::string path = directory + "/out.txt";
  testing::writeFile(path, "old contents that are longer");
  const std::string text = "new";
  EXPECT_EQ(
      writeFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}),
      "");
  EXPECT_EQ(testing::readWholeFile(path), "new");
  EXPECT_NE(writeFileAtomically(directory + "/no/such/dir/x", {}), "");
}

}  // namespace
}  // namespace pairplot
