// Where a file is cut into parts: always at a line's start, found from the
// bytes around the intended place.
#include "data/chunk_plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pairplot {
namespace {

class StringReads : public SharedReads {
 public:
  explicit StringReads(std::string bytes) : bytes_(std::move(bytes)) {}
  bool fail = false;
  DosStatus size(std::uint64_t& bytes) override {
    bytes = bytes_.size();
    return DosStatus::success();
  }
  DosStatus readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                   std::size_t& delivered) override {
    delivered = 0;
    if (fail) return DosStatus::deviceError(critical_error::readFault);
    while (delivered < buffer.size() && offset + delivered < bytes_.size()) {
      buffer[delivered] = static_cast<std::uint8_t>(bytes_[offset + delivered]);
      ++delivered;
    }
    return DosStatus::success();
  }

 private:
  std::string bytes_;
};

std::vector<std::uint64_t> cuts(const std::string& file, std::uint64_t length,
                                LineEnds lineEnds = LineEnds::dos) {
  StringReads reads(file);
  const ChunkPlan plan = planChunks(reads, file.size(), length, lineEnds);
  EXPECT_EQ(plan.lineEnds, lineEnds);
  return plan.starts;
}

TEST(ChunkPlan, CutsAtTheFirstLineStartFromEachPlace) {
  using Starts = std::vector<std::uint64_t>;
  // A line feed after the carriage return goes with it; a cut at the
  // intended place itself when the byte before it ends a line.
  EXPECT_EQ(cuts("1 2\r\n3 4\r\n5 6\r\n", 4), (Starts{0, 5, 10}));
  EXPECT_EQ(cuts("1 2\r\n3 4\r\n5 6\r\n", 5), (Starts{0, 5, 10}));
  // A carriage return before another: the second starts an empty line.
  EXPECT_EQ(cuts("a\r\rb\r\n", 2), (Starts{0, 2, 3}));
  // A place passed by the cut before it gives no cut of its own.
  EXPECT_EQ(cuts("1 2 3 4 5 6\r\n7 8\r\n9 9\r\n", 2), (Starts{0, 13, 18}));
  // The carriage return as the search window's last byte: its line feed
  // is looked for beyond the window.
  EXPECT_EQ(cuts(std::string(cutSearchLength - 1, 'x') + "\r\n1 2\r\n", 1),
            (Starts{0, cutSearchLength + 1}));
  // A window without a line end: the parts stop at the cut before; the
  // last part goes on to the file's end.
  EXPECT_EQ(cuts("1 2\r\n" + std::string(5000, 'y') + "\r\n3 4\r\n", 3), (Starts{0, 5}));
  // One part, or none, is no plan.
  EXPECT_EQ(cuts("1 2\r\n3 4\r\n", 100), Starts{});
  EXPECT_EQ(cuts("1 2\r\n3 4", 6), Starts{});
  EXPECT_EQ(cuts("", 1), Starts{});
}

TEST(ChunkPlan, CutsAfterLoneLineFeedsWhereTheyEndLines) {
  using Starts = std::vector<std::uint64_t>;
  // As on DOS, a lone line feed is a byte of its line; with lone line feeds
  // as line ends, a cut follows it.
  EXPECT_EQ(cuts("1 2\n3 4\r\n5 6\n", 2), (Starts{0, 9}));
  EXPECT_EQ(cuts("1 2\n3 4\r\n5 6\n", 2, LineEnds::any), (Starts{0, 4, 9}));
  // A line feed first in the window, after a carriage return before it:
  // the line end it belongs to ends there too.
  EXPECT_EQ(cuts("ab\r\ncd\r\nef", 4, LineEnds::any), (Starts{0, 4, 8}));
  EXPECT_EQ(cuts("a\n\nb\nc", 1, LineEnds::any), (Starts{0, 2, 3, 5}));
  EXPECT_EQ(cuts(std::string(cutSearchLength - 1, 'x') + "\r\n1 2\n", 1, LineEnds::any),
            (Starts{0, cutSearchLength + 1}));
  EXPECT_EQ(cuts("1 2\n" + std::string(5000, 'y') + "\n3 4\n", 3, LineEnds::any), (Starts{0, 4}));
}

TEST(ChunkPlan, NoPlanWhenTheFileCannotBeRead) {
  StringReads reads("1 2\r\n3 4\r\n5 6\r\n");
  reads.fail = true;
  EXPECT_TRUE(planChunks(reads, 15, 4, LineEnds::dos).starts.empty());
  EXPECT_TRUE(planChunks(reads, 15, 4, LineEnds::any).starts.empty());
}

TEST(ChunkPlan, LineStartsFromTheBytesAroundThem) {
  StringReads reads("a\r\nb\r\rc\n\rd");
  const bool starts[] = {false, false, true, false, true, true, false, false, true, false};
  // With lone line feeds as line ends, the one after "c" ends a line too.
  const bool startsWithFeeds[] = {false, false, true, false, true, true, false, true, true, false};
  for (std::uint64_t offset = 1; offset <= 10; ++offset) {
    EXPECT_EQ(isLineStart(reads, offset, LineEnds::dos), starts[offset - 1]) << offset;
    EXPECT_EQ(isLineStart(reads, offset, LineEnds::any), startsWithFeeds[offset - 1]) << offset;
  }
  StringReads endsInReturn("x\r");
  EXPECT_TRUE(isLineStart(endsInReturn, 2, LineEnds::dos));
  StringReads startsWithFeed("\nx");
  EXPECT_TRUE(isLineStart(startsWithFeed, 1, LineEnds::any));
  EXPECT_FALSE(isLineStart(startsWithFeed, 1, LineEnds::dos));
}

#if PAIRPLOT_CHECKS
// Offset 0 has no bytes before it to look at, and a plan has only its parts.
TEST(ChunkPlanDeathTest, TheirPreconditionsAreChecked) {
  StringReads reads("1 2\r\n3 4\r\n");
  EXPECT_DEATH(isLineStart(reads, 0, LineEnds::dos), "check failed: offset > 0");
  const ChunkPlan plan{{0, 5}};
  EXPECT_DEATH(plan.startOf(2), "check failed");
  EXPECT_DEATH(plan.isLast(2), "check failed");
}
#endif

}  // namespace
}  // namespace pairplot
