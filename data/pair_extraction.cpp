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

PairRoute pairRouteFor(const ProcessorFeatures& processor) {
  return PAIRPLOT_WIDE_PAIRS && processor.avx2WithBmi ? PairRoute::wide : PairRoute::blocks;
}

const char* pairRouteName(PairRoute route) {
  if (route == PairRoute::wide) return "AVX2 lines";
#if defined(__SSE2__) && !defined(PAIRPLOT_PORTABLE_BLOCKS)
  return "SSE2 lines";
#else
  return "portable lines";
#endif
}

PairOutcome extractSplitPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair) {
  const std::size_t separatorPos = findSeparator(lineText);
  if (separatorPos == 0) return PairOutcome::noSeparator;
  const std::size_t numberPos = findNumberStart(lineText, separatorPos);
  if (numberPos == 0) return PairOutcome::noNumberStart;
  // x is stored before y is converted.
  convertAndStore(errors, lineText.first(separatorPos - 1), currentPair.x);
  convertAndStore(errors, lineText.from(numberPos - 1), currentPair.y);
  return PairOutcome::pairFound;
}

bool readGraphPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair,
                   LineFacts& facts) {
  const std::size_t separatorPos = findSeparator(lineText);
  if (separatorPos == 0) return false;
  convertAndStore(errors, lineText.first(separatorPos - 1), currentPair.x);
  const std::size_t numberPos = findNumberStart(lineText, separatorPos);
  // No test of numberPos: a line with nothing after its separator that can
  // start a number gives tailFrom the position 0, which fails with error 5
  // and ends in the format screen.
  if (numberPos == 0) {
    facts.noteFault(LineFault::noNumberAfterSeparator, lineText.text());
    tailFrom(errors, lineText.text(), numberPos);
  }
  convertAndStore(errors, lineText.from(numberPos - 1), currentPair.y);
  return true;
}

}  // namespace pairplot
