#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bit_cast.hpp"
#include "tests/data/data_fixture.hpp"
#include "tests/support/hex.hpp"

namespace pairplot::testing {
namespace {

struct ScanRow {
  const char* name;
  std::vector<std::string> lines;  // written with CR LF line ends
  Extents expected;
  bool dataErrorShown;
};

// A single's bits in hex: a failure shows both in full, and -0 differs from +0.
std::string bitsOf(float value) { return hex32(bitCast<std::uint32_t>(value)); }

std::string withLineEnds(const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  return content;
}

TEST(ScanExtents, GathersTheExtentsOfEveryExample) {
  const std::vector<ScanRow> rows{
      {"three pairs", {"1 2", "3 -4", "-5 6"}, {-5, 3, -4, 6}, false},
      {"a single pair", {"7 8"}, {7, 7, 8, 8}, false},
      // A bad line widens the extents with the pair the last good line left,
      // or with the starting (0, 0) when none did yet.
      {"heading first", {"X Y", "1 2", "3 4"}, {0, 3, 0, 4}, true},
      {"heading last", {"1 2", "3 4", "X Y"}, {1, 3, 2, 4}, true},
      {"empty line between", {"1 2", "", "3 4"}, {1, 3, 2, 4}, true},
      {"blank line between", {"1 2", "   ", "3 4"}, {1, 3, 2, 4}, true},
      {"one number between", {"1 2", "5", "3 4"}, {1, 3, 2, 4}, true},
      {"several bad lines", {"a", "1 2", "b", "3 4", "c"}, {0, 3, 0, 4}, true},
      {"empty file", {}, initialExtents, false},
      // The starting values act as bounds.
      {"all x beyond 32767", {"50000 1", "60000 2"}, {32767, 60000, 1, 2}, false},
      {"x at 32767", {"32767 0", "32767 5"}, {32767, 32767, 0, 5}, false},
      {"all x below -32766", {"-40000 1", "-50000 2"}, {-50000, -32766, 1, 2}, false},
      {"overflowing y keeps the last", {"1 2", "5 1e39"}, {1, 5, 2, 2}, false},
      {"empty last line", {"1 2", "3 4", ""}, {1, 3, 2, 4}, true},
      // Minus zero compares equal to zero, so it never moves a bound: the
      // zero that came first stays, with its sign (checked by the bits).
      {"minus zero", {"0 0", "-0 5"}, {0, 0, 0, 5}, false},
      {"minus zero first", {"-0 5", "0 0"}, {-0.0f, -0.0f, 0, 5}, false},
  };
  for (const ScanRow& row : rows) {
    DataFixture fixture;
    fixture.test.files.add("DATA.DAT", withLineEnds(row.lines));
    fixture.file.openDataFile("DATA.DAT");
    Extents extents{};
    DataPair pair{};
    fixture.scan.scanExtents(extents, pair);
    fixture.file.closeAllFiles();
    EXPECT_EQ(bitsOf(extents.xMin), bitsOf(row.expected.xMin)) << row.name;
    EXPECT_EQ(bitsOf(extents.xMax), bitsOf(row.expected.xMax)) << row.name;
    EXPECT_EQ(bitsOf(extents.yMin), bitsOf(row.expected.yMin)) << row.name;
    EXPECT_EQ(bitsOf(extents.yMax), bitsOf(row.expected.yMax)) << row.name;
    EXPECT_EQ(fixture.scan.dataErrorShown(), row.dataErrorShown) << row.name;
    EXPECT_EQ(fixture.test.row(1), row.dataErrorShown ? "Error in data" : "") << row.name;
    EXPECT_EQ(fixture.test.row(2), "") << row.name << ": printed at most once";
  }
}

TEST(ScanExtents, LeavesErrorSixPendingForAnOverflow) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", "1 2\r\n5 1e39\r\n");
  fixture.file.openDataFile("DATA.DAT");
  Extents extents{};
  DataPair pair{};
  fixture.scan.scanExtents(extents, pair);
  EXPECT_EQ(fixture.errors.pendingError, overflowError);
  EXPECT_EQ(pair.x, 5.0f);
  EXPECT_EQ(pair.y, 2.0f);
}

// The plotting pass starts from the pair the scan leaves, and the scan
// starts from whatever the run holds: it never resets currentPair.
TEST(ScanExtents, CarriesCurrentPairInAndOut) {
  DataFixture fixture;
  fixture.test.files.add("DATA.DAT", "heading\r\n");
  fixture.file.openDataFile("DATA.DAT");
  Extents extents{};
  DataPair pair{4, -3};
  fixture.scan.scanExtents(extents, pair);
  EXPECT_EQ(extents.xMin, 4.0f);
  EXPECT_EQ(extents.yMax, -3.0f);
  EXPECT_EQ(pair.x, 4.0f);
}

TEST(WidenExtents, MovesBothBoundsOfAnAxisWithOnePair) {
  Extents extents = initialExtents;
  widenExtents(extents, DataPair{10, -20});
  EXPECT_EQ(extents.xMin, 10.0f);
  EXPECT_EQ(extents.xMax, 10.0f);
  EXPECT_EQ(extents.yMin, -20.0f);
  EXPECT_EQ(extents.yMax, -20.0f);
}

}  // namespace
}  // namespace pairplot::testing
