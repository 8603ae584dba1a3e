#pragma once
// One line to one ordered pair: the first number stands before the first
// blank, comma or tab; the second starts at the first minus sign, digit or
// period after it.
#include <cstddef>

#include "data/padded_text.hpp"
#include "driver/errors.hpp"
#include "driver/text.hpp"

namespace pairplot {

struct DataPair {
  float x = 0.0f;
  float y = 0.0f;
};

enum class PairOutcome { pairFound, noSeparator, noNumberStart };

inline constexpr Text separatorSet = " ,\t";
inline constexpr Text numberStartSet = "-0123456789.";

Text trimBlanks(Text text);
std::size_t findAnyOf(ErrorState& errors, Text text, std::size_t start, Text set,
                      const SourceSite& site = SourceSite::current());
Text leftPart(ErrorState& errors, Text text, std::ptrdiff_t count,
              const SourceSite& site = SourceSite::current());
Text tailFrom(ErrorState& errors, Text text, std::size_t position,
              const SourceSite& site = SourceSite::current());
std::size_t findSeparator(ErrorState& errors, Text lineText);
std::size_t findNumberStart(ErrorState& errors, Text lineText, std::size_t separatorPos);
PairOutcome extractPair(ErrorState& errors, Text lineText, DataPair& currentPair);

// The same for a line in padded storage, as the data file's lines are: the
// separator and the number start are found a block at a time. Both searches
// start at a position of 1 or more, so neither can fail.
PaddedText trimBlanks(PaddedText text);
std::size_t findSeparator(PaddedText lineText);
std::size_t findNumberStart(PaddedText lineText, std::size_t separatorPos);
PairOutcome extractPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair);

}  // namespace pairplot
