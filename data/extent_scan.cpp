#include "data/extent_scan.hpp"

#include "data/chunked_scan.hpp"

namespace pairplot {

void widenExtents(Extents& extents, const DataPair& pair) {
  // Four independent tests: one pair can move both bounds of an axis.
  if (extents.xMax < pair.x) extents.xMax = pair.x;
  if (extents.xMin > pair.x) extents.xMin = pair.x;
  if (extents.yMax < pair.y) extents.yMax = pair.y;
  if (extents.yMin > pair.y) extents.yMin = pair.y;
}

void ExtentScan::scanExtents(Extents& extents, DataPair& currentPair, LineFacts& facts) {
  dataErrorShown_ = false;
  extents = initialExtents;
  if (ahead_ != nullptr) ahead_->scanAhead(*file_, *errors_, extents, currentPair, *this, facts);
  while (!file_->atEndOfFile()) {
    ++facts.lineNumber;
    const PaddedText lineText = trimBlanks(PaddedText::inPaddedStorage(file_->readLine()));
    const PairOutcome outcome = extractPair(*errors_, lineText, currentPair);
    if (outcome != PairOutcome::pairFound) {
      reportDataError();
      facts.noteLineWithoutPair(facts.lineNumber, lineText.text());
    }
    // A bad line widens the extents with the pair the last good line left.
    widenExtents(extents, currentPair);
  }
  facts.reachedEnd = true;
}

void ExtentScan::reportDataError() {
  if (dataErrorShown_) return;
  dataErrorShown_ = true;
  console_->printLine("Error in data");
}

}  // namespace pairplot
