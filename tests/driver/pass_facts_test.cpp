// What the first pass notes about the lines of a file: how many hold no pair
// and which is the first, where an error stopped it (as the run hands it to
// its observer); and the facts of a file read in stretches, joined in file
// order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run_sequence.hpp"
#include "tests/support/pass_recorder.hpp"
#include "tests/support/test_pc.hpp"

namespace pairplot::testing {
namespace {

// The facts of a first pass over `content`, however it ended, as a whole
// run hands them to its observer.
LineFacts scanFacts(const std::string& content) {
  TestPc test("data.dat");
  test.files.add("DATA.DAT", content);
  PassRecorder recorder;
  Program(test.pc, recorder).run();
  EXPECT_TRUE(recorder.scan.has_value());
  return recorder.scan.value_or(LineFacts{});
}

TEST(ScanFacts, CountTheLinesWithoutAPairAndKeepTheFirst) {
  struct Row {
    const char* name;
    std::string content;
    std::uint64_t lines, withoutPair, first;
    std::string firstText;
  };
  const std::string longHeading(45, 'h');
  const std::vector<Row> rows{
      {"every line a pair", "1 2\r\n3 4\r\n", 2, 0, 0, ""},
      {"a heading first", "Temperatures\r\n1 2\r\n3 4\r\n", 3, 1, 1, "Temperatures"},
      // An empty line, a separator without a number, a lone word: all three
      // count; the first is the empty line 2, quoted as empty.
      {"several kinds", "1 2\r\n\r\n3 4\r\n5,\r\nX\r\n", 5, 3, 2, ""},
      {"blanks trimmed", "1 2\r\n   5   \r\n", 2, 1, 2, "5"},
      {"a long heading is cut", longHeading + "\r\n1 2\r\n", 2, 1, 1, std::string(40, 'h')},
      {"no line end at the end", "1 2\r\nend", 2, 1, 2, "end"},
      {"an empty file", "", 0, 0, 0, ""},
  };
  for (const Row& row : rows) {
    const LineFacts facts = scanFacts(row.content);
    EXPECT_TRUE(facts.reachedEnd) << row.name;
    EXPECT_EQ(facts.lineNumber, row.lines) << row.name;
    EXPECT_EQ(facts.linesWithoutPair, row.withoutPair) << row.name;
    EXPECT_EQ(facts.firstLineWithoutPair, row.first) << row.name;
    EXPECT_EQ(facts.firstLineWithoutPairText.text(), row.firstText) << row.name;
    EXPECT_EQ(facts.firstLineWithoutPairText.cut, row.firstText.size() == 40) << row.name;
    EXPECT_EQ(facts.fault, LineFault::none) << row.name;
  }
}

TEST(ScanFacts, NameTheLineTooLongThatStopsThePass) {
  const std::string tooLong = "1 0.5\n2 0.7\n" + std::string(2100, '3');
  const LineFacts facts = scanFacts("1 2\r\nX\r\n" + tooLong + "\r\n4 5\r\n");
  EXPECT_FALSE(facts.reachedEnd);
  EXPECT_EQ(facts.lineNumber, 3u);
  EXPECT_EQ(facts.fault, LineFault::tooLong);
  EXPECT_EQ(facts.faultText.text(), tooLong.substr(0, 40));
  EXPECT_TRUE(facts.faultText.cut);
  EXPECT_EQ(facts.linesWithoutPair, 1u);
}

std::string joinedLines(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  std::string content;
  for (std::size_t i = from; i < to; ++i) content += lines[i] + "\r\n";
  return content;
}

// A file cut into three stretches at every pair of places, each stretch
// scanned on its own and the facts appended in order, gives the facts of
// the whole file; after a stretch that an error stopped nothing counts.
TEST(LineFactsAppend, StretchesJoinedInOrderGiveTheWholeFile) {
  const std::vector<std::string> lines{
      "1 2", "a", "3 4", "", "5 6", "1e39 1", "2 -4e38", std::string(2100, '7'), "b", "8 9"};
  const LineFacts whole = scanFacts(joinedLines(lines, 0, lines.size()));
  for (std::size_t cut1 = 0; cut1 <= lines.size(); ++cut1) {
    for (std::size_t cut2 = cut1; cut2 <= lines.size(); ++cut2) {
      LineFacts joined = scanFacts(joinedLines(lines, 0, cut1));
      joined.append(scanFacts(joinedLines(lines, cut1, cut2)));
      joined.append(scanFacts(joinedLines(lines, cut2, lines.size())));
      const std::string where = std::to_string(cut1) + "," + std::to_string(cut2);
      EXPECT_EQ(joined.lineNumber, whole.lineNumber) << where;
      EXPECT_EQ(joined.reachedEnd, whole.reachedEnd) << where;
      EXPECT_EQ(joined.linesWithoutPair, whole.linesWithoutPair) << where;
      EXPECT_EQ(joined.firstLineWithoutPair, whole.firstLineWithoutPair) << where;
      EXPECT_EQ(joined.firstLineWithoutPairText.text(), whole.firstLineWithoutPairText.text())
          << where;
      EXPECT_EQ(joined.firstLineLeavingPending, whole.firstLineLeavingPending) << where;
      EXPECT_EQ(joined.firstLineLeavingPendingText.text(), whole.firstLineLeavingPendingText.text())
          << where;
      EXPECT_EQ(joined.fault, whole.fault) << where;
      EXPECT_EQ(joined.faultText.text(), whole.faultText.text()) << where;
    }
  }
  EXPECT_EQ(whole.lineNumber, 8u);
  EXPECT_EQ(whole.linesWithoutPair, 2u);
  EXPECT_EQ(whole.firstLineWithoutPair, 2u);
  EXPECT_EQ(whole.firstLineLeavingPending, 6u);
}

// The first line holding a number that cannot be stored as a single; the
// pass reads on and nothing is printed (the screens never say so).
TEST(ScanFacts, NoteTheFirstLineWhoseNumberCannotBeStored) {
  struct Row {
    const char* name;
    std::string content;
    std::uint64_t first;
    std::string firstText;
  };
  const std::vector<Row> rows{
      {"none", "1 2\r\n3.4e38 -3.4e38\r\n", 0, ""},
      {"x on the first line", "1e39 1\r\n2 3\r\n", 1, "1e39 1"},
      {"y, then another", "1 2\r\n3 -1e39\r\n1e40 1\r\n", 2, "3 -1e39"},
      {"just beyond the largest single", "1 2\r\n5 3.5e38\r\n", 2, "5 3.5e38"},
      {"in a line without a pair", "1 2\r\n1e39\r\n3 4\r\n", 0, ""},
  };
  for (const Row& row : rows) {
    const LineFacts facts = scanFacts(row.content);
    EXPECT_TRUE(facts.reachedEnd) << row.name;
    EXPECT_EQ(facts.firstLineLeavingPending, row.first) << row.name;
    EXPECT_EQ(facts.firstLineLeavingPendingText.text(), row.firstText) << row.name;
  }
}

}  // namespace
}  // namespace pairplot::testing
