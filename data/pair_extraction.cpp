#include "data/pair_extraction.hpp"

#include <algorithm>

#include "data/number_text.hpp"

namespace pairplot {

// The plain-text forms, up to extractPair(Text): the references of the tests
// and fuzzers, a byte at a time, raising error 5 for a position or count out
// of range. Of them only tailFrom serves a pass too, the second.

Text trimBlanks(Text text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == Text::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::size_t findAnyOf(ErrorState& errors, Text text, std::size_t start, Text set,
                      const SourceSite& site) {
  if (start < 1) raiseError(errors, illegalCallError, site);
  if (text.empty() || start > text.size()) return 0;
  if (set.empty()) return start;
  for (std::size_t i = start - 1; i < text.size(); ++i) {
    for (const char member : set) {
      if (text[i] == member) return i + 1;
    }
  }
  return 0;
}

Text leftPart(ErrorState& errors, Text text, std::ptrdiff_t count, const SourceSite& site) {
  if (count < 0) raiseError(errors, illegalCallError, site);
  return text.substr(0, std::min(static_cast<std::size_t>(count), text.size()));
}

Text tailFrom(ErrorState& errors, Text text, std::size_t position, const SourceSite& site) {
  if (position < 1) raiseError(errors, illegalCallError, site);
  if (position > text.size()) return {};
  return text.substr(position - 1);
}

std::size_t findSeparator(ErrorState& errors, Text lineText) {
  return findAnyOf(errors, lineText, 1, separatorSet);
}

std::size_t findNumberStart(ErrorState& errors, Text lineText, std::size_t separatorPos) {
  return findAnyOf(errors, lineText, separatorPos, numberStartSet);
}

PairOutcome extractPair(ErrorState& errors, Text lineText, DataPair& currentPair) {
  const std::size_t separatorPos = findSeparator(errors, lineText);
  if (separatorPos == 0) return PairOutcome::noSeparator;
  const std::size_t numberPos = findNumberStart(errors, lineText, separatorPos);
  if (numberPos == 0) return PairOutcome::noNumberStart;
  // x is stored before y is converted.
  const Text xText = leftPart(errors, lineText, static_cast<std::ptrdiff_t>(separatorPos - 1));
  convertAndStore(errors, xText, currentPair.x);
  const Text yText = tailFrom(errors, lineText, numberPos);
  convertAndStore(errors, yText, currentPair.y);
  return PairOutcome::pairFound;
}

// What the first pass runs on every line.
PairOutcome extractPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair) {
  if (storePlainPair(lineText, currentPair)) return PairOutcome::pairFound;
  const std::size_t separatorPos = findSeparator(lineText);
  if (separatorPos == 0) return PairOutcome::noSeparator;
  const std::size_t numberPos = findNumberStart(lineText, separatorPos);
  if (numberPos == 0) return PairOutcome::noNumberStart;
  // x is stored before y is converted.
  convertAndStore(errors, lineText.first(separatorPos - 1), currentPair.x);
  convertAndStore(errors, lineText.from(numberPos - 1), currentPair.y);
  return PairOutcome::pairFound;
}

}  // namespace pairplot
