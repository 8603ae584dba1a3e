// The command tail, the substring search and the usage test.
#include "driver/command_line.hpp"

#include <gtest/gtest.h>

#include "tests/support/test_pc.hpp"

namespace pairplot {
namespace {

// The raw text goes straight into ProgramSegment, bypassing fromArguments, so blanks at both ends
// reach commandTail as typed.
TEST(CommandLine, TailDropsLeadingBlanksOnly) {
  const struct {
    std::string raw, tail;
  } rows[] = {
      {"", ""},
      {"   ", ""},
      {"  data.dat", "data.dat"},
      {"data.dat  ", "data.dat  "},
      {"\tdata.dat", "\tdata.dat"},  // a tab is part of the name
      {" my data.dat", "my data.dat"},
      {"Data.DAT", "Data.DAT"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(commandTail(ProgramSegment{row.raw}), row.tail) << "[" << row.raw << "]";
  }
}

// No blank is put before the first argument, and none is left over when there are no arguments.
TEST(CommandLine, ArgumentsAreJoinedWithSingleBlanks) {
  EXPECT_EQ(ProgramSegment::fromArguments({"my", "data.dat"}).commandTail, "my data.dat");
  EXPECT_EQ(ProgramSegment::fromArguments({}).commandTail, "");
  const std::string longName(300, 'n');
  EXPECT_EQ(ProgramSegment::fromArguments({longName}).commandTail, longName);  // no 126-byte cut
}

// Positions count from 1 at the start of the text, wherever the search begins, and 0 means not
// found: "c" in "abcabc" from 4 gives 6. An empty pattern matches at the start position if that
// lies inside the text, so "abc" gives 2 from 2 but 0 from 4.
TEST(CommandLine, FindSubstring) {
  ErrorState errors;
  const struct {
    std::size_t start;
    std::string text, pattern;
    std::size_t expected;
  } rows[] = {
      {1, "abcabc", "c", 3}, {4, "abcabc", "c", 6}, {7, "abcabc", "c", 0},
      {1, "", "", 0},        {2, "abc", "", 2},     {4, "abc", "", 0},
      {1, "aBc", "b", 0},    {1, "ab", "abc", 0},   {3, "abcab", "ab", 4},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(findSubstring(errors, row.start, row.text, row.pattern), row.expected)
        << row.start << " [" << row.text << "] [" << row.pattern << "]";
  }
  // Start 0 lies below the first position and raises error 5, even with both strings empty, where
  // start 1 returns 0.
  EXPECT_THROW(findSubstring(errors, 0, "", ""), RaisedError);
  EXPECT_EQ(errors.errorNumber, 5);
}

TEST(CommandLine, UsageForEmptyTailOrAnyQuestionMark) {
  ErrorState errors;
  for (const char* tail : {"", "?", "/?", "-?", "a?b", "data.dat?"}) {
    EXPECT_TRUE(needsUsage(errors, tail)) << tail;
  }
  // A lone tab is not an empty tail, since commandTail strips only blanks; it counts as a name.
  for (const char* tail : {"/h", "-x", "help", "data.dat", "\t"}) {
    EXPECT_FALSE(needsUsage(errors, tail)) << tail;
  }
}

}  // namespace
}  // namespace pairplot
