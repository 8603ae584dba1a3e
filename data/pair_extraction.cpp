#include "data/pair_extraction.hpp"

#include <algorithm>
#include <bit>

#include "data/byte_blocks.hpp"
#include "data/number_text.hpp"

namespace pairplot {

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
  // A plain scan: the sets are a few bytes long, and this runs twice on
  // every data line of both passes.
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

namespace {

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

}  // namespace

PaddedText trimBlanks(PaddedText text) {
  std::size_t first = 0;
  while (first < text.size() && text.data()[first] == ' ') ++first;
  std::size_t last = text.size();
  while (last > first && text.data()[last - 1] == ' ') --last;
  return text.from(first).first(last - first);
}

std::size_t findSeparator(PaddedText lineText) {
  const std::size_t at = firstOfClass(lineText, 0, separatorBytes);
  return at < lineText.size() ? at + 1 : 0;
}

std::size_t findNumberStart(PaddedText lineText, std::size_t separatorPos) {
  const std::size_t at = firstOfClass(lineText, separatorPos - 1, numberStartBytes);
  return at < lineText.size() ? at + 1 : 0;
}

PairOutcome extractPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair) {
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
