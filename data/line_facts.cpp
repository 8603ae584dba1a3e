/*
 * Keeps the opening bytes of lines, joins the facts of successive stretches under continuous line
 * numbers, and supplies a do-nothing observer.
 */
#include "data/line_facts.hpp"

#include <algorithm>

namespace pairplot {

void LineQuote::keep(Text line) {
  // The minimum is taken before narrowing: a 300-byte line gives 40, where 300 itself would wrap
  // to 44.
  kept = static_cast<std::uint8_t>(std::min(line.size(), keptBytes));
  std::copy_n(line.begin(), kept, bytes.begin());
  cut = line.size() > keptBytes;
}

void LineFacts::append(const LineFacts& later) {
  if (!reachedEnd) return;
  const std::uint64_t before = lineNumber;
  if (linesWithoutPair == 0 && later.linesWithoutPair != 0) {
    firstLineWithoutPair = before + later.firstLineWithoutPair;
    firstLineWithoutPairText = later.firstLineWithoutPairText;
  }
  if (firstLineLeavingPending == 0 && later.firstLineLeavingPending != 0) {
    firstLineLeavingPending = before + later.firstLineLeavingPending;
    firstLineLeavingPendingText = later.firstLineLeavingPendingText;
  }
  // Added only now, because the test above needs the earlier stretches' count alone.
  linesWithoutPair += later.linesWithoutPair;
  lineNumber = before + later.lineNumber;
  // Once this is false, further appends return at once, so the stopping line's number and fault
  // stay.
  reachedEnd = later.reachedEnd;
  fault = later.fault;
  faultText = later.faultText;
}

namespace {

class Unwatched : public PassObserver {
 public:
  void passEnded(DataPass /*pass*/, const LineFacts& /*facts*/) override {}
};

}  // namespace

PassObserver& unwatchedPass() {
  // Holds no state: every pass that nobody watches may share it.
  static Unwatched unwatched;
  return unwatched;
}

}  // namespace pairplot
