#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/pair_extraction.hpp"
#include "platform/bit_cast.hpp"

namespace pairplot {
namespace {

// The route the program takes on this machine.
PairRoute thisProcessorsRoute() { return pairRouteFor(ProcessorFeatures::ofThisProcessor()); }

const char* nameOf(PairOutcome outcome) {
  switch (outcome) {
    case PairOutcome::pairFound:
      return "pairFound";
    case PairOutcome::noSeparator:
      return "noSeparator";
    case PairOutcome::noNumberStart:
      return "noNumberStart";
  }
  return "?";
}

struct ExtractionRow {
  std::string line;  // as read, before trimming
  PairOutcome outcome;
  float x, y;  // currentPair afterwards; it starts as (7, 9)
};

TEST(ExtractPair, GivesTheOutcomeAndPairOfEveryLine) {
  using enum PairOutcome;
  const std::vector<ExtractionRow> rows{
      {"1 2", pairFound, 1, 2},
      {"   3.5,-2   ", pairFound, 3.5f, -2},
      {"1\t2", pairFound, 1, 2},
      {"\t1\t2", pairFound, 0, 1},  // a leading tab survives trimming: x is empty
      {", 5", pairFound, 0, 5},
      {"1,,2", pairFound, 1, 2},
      {"1 , 2", pairFound, 1, 2},
      {"1 2 3", pairFound, 1, 2},
      {"1 y=2", pairFound, 1, 2},  // bytes outside the number start set are passed over
      {"1 +5", pairFound, 1, 5},   // the plus sign is not a number start
      {"1 - 5", pairFound, 1, -0.0f},
      {"x1 y2", pairFound, 0, 2},
      {"1 .", pairFound, 1, 0},
      {"&HFF 1", pairFound, 255, 1},
      {"1 &H10", pairFound, 1, 10},  // the search lands on the digit after the letter
      {"1,5 2,5", pairFound, 1, 5},  // decimal commas
      {"5", noSeparator, 7, 9},
      {"1;2", noSeparator, 7, 9},
      {"", noSeparator, 7, 9},
      {"    ", noSeparator, 7, 9},
      {"5,", noNumberStart, 7, 9},
      {"abc def", noNumberStart, 7, 9},
  };
  for (const ExtractionRow& row : rows) {
    for (const bool padded : {false, true}) {
      ErrorState errors;
      DataPair pair{7, 9};
      std::string storage;
      const PairOutcome outcome =
          padded ? extractPair(errors, trimBlanks(PaddedText::copiedInto(storage, row.line)), pair,
                               thisProcessorsRoute())
                 : extractPair(errors, trimBlanks(row.line), pair);
      const std::string name = '"' + row.line + (padded ? "\" padded" : "\"");
      EXPECT_STREQ(nameOf(outcome), nameOf(row.outcome)) << name;
      // Bit comparison, so that -0 and +0 are told apart.
      EXPECT_EQ(bitCast<std::uint32_t>(pair.x), bitCast<std::uint32_t>(row.x))
          << name << " x = " << pair.x;
      EXPECT_EQ(bitCast<std::uint32_t>(pair.y), bitCast<std::uint32_t>(row.y))
          << name << " y = " << pair.y;
    }
  }
}

// Lines in padded storage are split and converted a block of 16 bytes at a
// time. Wherever the separator, the number start and the ends of the numbers
// fall against the blocks, and whatever the padding holds, the outcome and
// the pair are those of the plain text.
TEST(ExtractPair, PaddedLinesGiveWhatPlainLinesGive) {
  const std::vector<std::string> xs{"",
                                    "5",
                                    "-12.5",
                                    "0.000123",
                                    "123456789012345",
                                    "1234567.8901234",
                                    "12345678901234567890",
                                    "1e5",
                                    "-.5d-3",
                                    "&H7F",
                                    "\t7"};
  const std::vector<std::string> gaps{" ", ",", "\t", " , ", std::string(17, ' '), " y=", "  ;"};
  const std::vector<std::string> ys{"",
                                    "2",
                                    "-0.25",
                                    ".5",
                                    "99999999999999.9",
                                    "1.5E+30",
                                    "7 8",
                                    "123456789012345678901234",
                                    "-",
                                    "1e39",
                                    "000000000000000001"};
  const std::string paddings[] = {"1234.5e6,-7 8\t9" + std::string(32, '9'),
                                  ", -5.5" + std::string(32, ' ')};
  int lines = 0;
  for (const std::string& x : xs) {
    for (const std::string& gap : gaps) {
      for (const std::string& y : ys) {
        for (const std::size_t lead : {0u, 1u, 9u, 15u, 16u}) {
          const std::string line = std::string(lead, ' ') + x + gap + y;
          ErrorState plainErrors;
          DataPair plain{7, 9};
          const PairOutcome plainOutcome = extractPair(plainErrors, trimBlanks(line), plain);
          for (const std::string& padding : paddings) {
            const std::string storage = line + padding;
            const PaddedText text = PaddedText::inPaddedStorage(Text(storage.data(), line.size()));
            ErrorState paddedErrors;
            DataPair padded{7, 9};
            const PairOutcome paddedOutcome =
                extractPair(paddedErrors, trimBlanks(text), padded, thisProcessorsRoute());
            EXPECT_STREQ(nameOf(paddedOutcome), nameOf(plainOutcome)) << '"' << line << '"';
            EXPECT_EQ(bitCast<std::uint32_t>(padded.x), bitCast<std::uint32_t>(plain.x))
                << '"' << line << '"';
            EXPECT_EQ(bitCast<std::uint32_t>(padded.y), bitCast<std::uint32_t>(plain.y))
                << '"' << line << '"';
            EXPECT_EQ(paddedErrors.pendingError, plainErrors.pendingError) << '"' << line << '"';
          }
          ++lines;
        }
      }
    }
  }
  EXPECT_EQ(lines, 11 * 7 * 11 * 5);
}

// The wide form of the double route must take exactly the lines the block
// form takes and store the same bits: lines of up to 34 bytes drawn from the
// bytes the route looks at, most of them plain decimal pairs, with numbers
// of every length near the 15 digits and points, signs, exponent letters and
// separators anywhere, and padding that looks like more of the line.
TEST(StorePlainPair, TheWideFormTakesWhatTheBlockFormTakes) {
  if (thisProcessorsRoute() != PairRoute::wide)
    GTEST_SKIP() << "this processor has no AVX2 and BMI2";
  std::mt19937_64 random(31);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const std::string alphabet = "0123456789.-+ ,\teEdDx&H\r";
  const auto anyByte = [&] {
    return alphabet[static_cast<std::size_t>(pick(0, static_cast<int>(alphabet.size()) - 1))];
  };
  const auto number = [&] {
    std::string text = pick(0, 3) == 0 ? std::string(1, "-+."[pick(0, 2)]) : "";
    const int digits = pick(0, 17);
    const int point = pick(0, 2) == 0 ? -1 : pick(0, digits);
    for (int i = 0; i < digits; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + pick(0, 9));
    }
    if (pick(0, 9) == 0) text += anyByte();
    return text;
  };
  int taken = 0;
  int lines = 0;
  for (int n = 0; n < 400000; ++n) {
    std::string line;
    if (pick(0, 4) == 0) {
      for (int i = pick(0, 34); i > 0; --i) line += anyByte();
    } else {
      line = number() + std::string(1, " ,\t"[pick(0, 2)]) +
             (pick(0, 5) == 0 ? std::string(1, " ,x"[pick(0, 2)]) : "") + number();
    }
    std::string storage = line;
    for (int i = 0; i < 40; ++i) storage += anyByte();
    const PaddedText text = PaddedText::inPaddedStorage(Text(storage.data(), line.size()));
    DataPair blocks{7, 9};
    float x = 7;
    float y = 9;
    const bool byBlocks = storePlainPairByBlocks(text, blocks);
    const bool wide = storePlainPairWide(text.data(), text.size(), x, y);
    ASSERT_EQ(wide, byBlocks) << '"' << line << '"';
    ASSERT_EQ(bitCast<std::uint32_t>(x), bitCast<std::uint32_t>(blocks.x)) << '"' << line << '"';
    ASSERT_EQ(bitCast<std::uint32_t>(y), bitCast<std::uint32_t>(blocks.y)) << '"' << line << '"';
    taken += byBlocks ? 1 : 0;
    ++lines;
  }
  // Both kinds of line were many.
  EXPECT_GT(taken, lines / 5);
  EXPECT_LT(taken, lines * 4 / 5);
}

TEST(ExtractPair, StoresXEvenWhenYOverflows) {
  ErrorState errors;
  DataPair pair{7, 9};
  EXPECT_EQ(extractPair(errors, "5 1e39", pair), PairOutcome::pairFound);
  EXPECT_EQ(pair.x, 5.0f);
  EXPECT_EQ(pair.y, 9.0f);
  EXPECT_EQ(errors.pendingError, overflowError);
}

TEST(TextOperations, TrimOnlyBlanks) {
  EXPECT_EQ(trimBlanks("  a b  "), "a b");
  EXPECT_EQ(trimBlanks("\t a \r"), "\t a \r");
  EXPECT_EQ(trimBlanks("   "), "");
  EXPECT_EQ(trimBlanks(std::string_view("\0 ", 2)), std::string_view("\0", 1));
}

TEST(TextOperations, FindAnyOfTestsItsConditionsInOrder) {
  ErrorState errors;
  EXPECT_EQ(findAnyOf(errors, "", 1, "x"), 0u);
  EXPECT_EQ(findAnyOf(errors, "abc", 4, "c"), 0u);
  EXPECT_EQ(findAnyOf(errors, "abc", 3, ""), 3u);
  EXPECT_EQ(findAnyOf(errors, "abcabc", 2, "aa"), 4u);
  EXPECT_EQ(findAnyOf(errors, "abc", 1, "xyz"), 0u);
  EXPECT_THROW(findAnyOf(errors, "", 0, ""), RaisedError);  // start 0 first, whatever the texts
  EXPECT_EQ(errors.errorNumber, illegalCallError);
}

TEST(TextOperations, LeftPartAndTailFromAtTheirLimits) {
  ErrorState errors;
  EXPECT_EQ(leftPart(errors, "abc", 0), "");
  EXPECT_EQ(leftPart(errors, "abc", 5), "abc");
  EXPECT_EQ(tailFrom(errors, "abc", 4), "");
  EXPECT_EQ(tailFrom(errors, "abc", 2), "bc");
  EXPECT_THROW(leftPart(errors, "abc", -1), RaisedError);
  EXPECT_EQ(errors.errorNumber, illegalCallError);
  ErrorState other;
  EXPECT_THROW(tailFrom(other, "abc", 0), RaisedError);
  EXPECT_EQ(other.errorNumber, illegalCallError);
}

}  // namespace
}  // namespace pairplot
