#pragma once
// One line to one ordered pair: the first number stands before the first
// blank, comma or tab; the second starts at the first minus sign, digit or
// period after it.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "core/errors.hpp"
#include "core/text.hpp"
#include "data/byte_blocks.hpp"
#include "data/padded_text.hpp"
#include "data/plain_decimal.hpp"
#include "data/plain_pair_wide.hpp"

namespace pairplot {

struct DataPair {
  float x = 0.0f;
  float y = 0.0f;
};

enum class PairOutcome { pairFound, noSeparator, noNumberStart };

inline constexpr Text separatorSet = " ,\t";
inline constexpr Text numberStartSet = "-0123456789.";

// The plain-text forms below serve only as references for the tests and
// fuzzers, which check the padded forms the passes use against them: the
// same rules written as plainly as possible, and the same results.
Text trimBlanks(Text text);
std::size_t findAnyOf(ErrorState& errors, Text text, std::size_t start, Text set,
                      const SourceSite& site = SourceSite::current());
Text leftPart(ErrorState& errors, Text text, std::ptrdiff_t count,
              const SourceSite& site = SourceSite::current());
std::size_t findSeparator(ErrorState& errors, Text lineText);
std::size_t findNumberStart(ErrorState& errors, Text lineText, std::size_t separatorPos);
PairOutcome extractPair(ErrorState& errors, Text lineText, DataPair& currentPair);

// The tail of a text from its 1-based position on; a position of 0 raises
// error 5. The second pass relies on that error (readGraphPair,
// graph/plot_rendering.cpp).
Text tailFrom(ErrorState& errors, Text text, std::size_t position,
              const SourceSite& site = SourceSite::current());

// The same for a line in padded storage, as the data file's lines are: the
// separator and the number start are found a block at a time. Both searches
// start at a position of 1 or more, so neither can fail. Inline: they run
// twice on every data line.
namespace pair_extraction_detail {
// The 0-based index of the first byte from `from` on whose bit `classOf`
// sets, or the text's size when there is none.
template <typename Classify>
std::size_t firstOfClass(PaddedText text, std::size_t from, Classify&& classOf) {
  for (std::size_t at = from; at < text.size(); at += blockLength) {
    const std::uint32_t mask = classOf(text.data() + at) & firstBytesMask(text.size() - at);
    if (mask != 0) return at + static_cast<std::size_t>(std::countr_zero(mask));
  }
  return text.size();
}
}  // namespace pair_extraction_detail

inline PaddedText trimBlanks(PaddedText text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  // What is cut from the end stays in storage, as the padding's first bytes.
  return PaddedText::inPaddedStorage(Text(begin, static_cast<std::size_t>(end - begin)));
}

inline std::size_t findSeparator(PaddedText lineText) {
  const std::size_t at = pair_extraction_detail::firstOfClass(lineText, 0, separatorBytes);
  return at < lineText.size() ? at + 1 : 0;
}

inline std::size_t findNumberStart(PaddedText lineText, std::size_t separatorPos) {
  const std::size_t at =
      pair_extraction_detail::firstOfClass(lineText, separatorPos - 1, numberStartBytes);
  return at < lineText.size() ? at + 1 : 0;
}

// The double route for both numbers of a line at once (see convertAndStore,
// data/number_text.hpp): a data line of the form nearly all of them have, at
// most 32 bytes with both numbers plain decimals, split and converted from
// one classification of its bytes, the pair stored as extractPair stores it.
// False, with nothing stored, for any other line, which is split and whose
// numbers each go down the routes on their own. This is the form for every
// processor, classifying 16-byte blocks (or bytes, without SSE2); see
// storePlainPair below.
inline bool storePlainPairByBlocks(PaddedText lineText, DataPair& currentPair) {
  using namespace plain_decimal;
  const std::size_t size = lineText.size();
  if (size > 2 * blockLength) return false;
  const char* p = lineText.data();
  const LineClasses classes = classesOfShortLine(p, size);
  if (classes.separators == 0) return false;
  const int separator = std::countr_zero(classes.separators);
  const std::uint64_t starts =
      (classes.digits | classes.points | classes.minus) >> separator << separator;
  if (starts == 0) return false;
  float x = 0.0f;
  float y = 0.0f;
  if (!storePlainNumberAt(p, classes, 0, separator, x) ||
      !storePlainNumberAt(p, classes, std::countr_zero(starts), static_cast<int>(size), y)) {
    return false;
  }
  currentPair.x = x;
  currentPair.y = y;
  return true;
}

// The double route for both numbers of a line, as storePlainPairByBlocks
// takes it, by the wide form (data/plain_pair_wide.hpp) where the processor
// has it.
inline bool storePlainPair(PaddedText lineText, DataPair& currentPair) {
  if (widePairsAvailable()) {
    return storePlainPairWide(lineText.data(), lineText.size(), currentPair.x, currentPair.y);
  }
  return storePlainPairByBlocks(lineText, currentPair);
}

// The first pass's reading of a line: storePlainPair where it can, else the
// split and each number by convertAndStore. A line without a separator, or
// without a number start after it, stores nothing and says which.
PairOutcome extractPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair);

}  // namespace pairplot
