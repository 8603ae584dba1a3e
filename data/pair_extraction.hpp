#pragma once
// One line to one ordered pair: the first number stands before the first
// blank, comma or tab; the second starts at the first minus sign, digit or
// period after it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/errors.hpp"
#include "core/text.hpp"
#include "data/byte_blocks.hpp"
#include "data/line_facts.hpp"
#include "data/padded_text.hpp"
#include "data/plain_decimal.hpp"
#include "data/plain_pair_wide.hpp"
#include "platform/processor_features.hpp"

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
// error 5. The second pass relies on that error (readGraphPair).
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

// Which form of the double route the passes take for both numbers of a
// line: the block form, for every processor, or the wide form, where the
// processor has what it needs. Chosen once for the run.
enum class PairRoute : std::uint8_t { blocks, wide };

PairRoute pairRouteFor(const ProcessorFeatures& processor);
// How --version names the route: "AVX2 lines", "SSE2 lines" or "portable
// lines" (the blocks classified without vector instructions).
const char* pairRouteName(PairRoute route);

// The double route for both numbers of a line, as storePlainPairByBlocks
// takes it, by the form `route` names.
template <PairRoute route>
inline bool storePlainPair(PaddedText lineText, DataPair& currentPair) {
  if constexpr (route == PairRoute::wide) {
    return storePlainPairWide(lineText.data(), lineText.size(), currentPair.x, currentPair.y);
  } else {
    return storePlainPairByBlocks(lineText, currentPair);
  }
}

// Calls body with std::integral_constant<PairRoute, R>{} for the route R
// asked for, so that a pass's loop is compiled once for each route and the
// route is chosen once a pass, not tested on each line.
template <typename Body>
decltype(auto) withPairRoute(PairRoute route, Body&& body) {
  if constexpr (PAIRPLOT_WIDE_PAIRS) {
    if (route == PairRoute::wide) {
      return body(std::integral_constant<PairRoute, PairRoute::wide>{});
    }
  }
  return body(std::integral_constant<PairRoute, PairRoute::blocks>{});
}

// A line storePlainPair did not take, split and its numbers converted each
// by convertAndStore, as the first pass reads it. A line without a
// separator, or without a number start after it, stores nothing and says
// which.
PairOutcome extractSplitPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair);

// The first pass's reading of a line: storePlainPair where it can, else the
// split.
template <PairRoute route>
inline PairOutcome extractPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair) {
  if (storePlainPair<route>(lineText, currentPair)) return PairOutcome::pairFound;
  return extractSplitPair(errors, lineText, currentPair);
}
inline PairOutcome extractPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair,
                               PairRoute route) {
  return withPairRoute(route, [&](auto chosen) {
    return extractPair<decltype(chosen)::value>(errors, lineText, currentPair);
  });
}

// The plotting pass's reading of a line that storePlainPair did not take:
// the steps of extractSplitPair with one deliberate difference, the order.
// Here x is converted and stored before the number start is looked for, so
// a line with a separator but nothing after it that can start a number
// keeps its x and raises error 5, where the first pass stores nothing and
// reports the line. False for a line without a separator, which the first
// pass has already reported and which is passed over; the fault of the line
// that raises goes to `facts` first.
bool readGraphPair(ErrorState& errors, PaddedText lineText, DataPair& currentPair,
                   LineFacts& facts);

}  // namespace pairplot
