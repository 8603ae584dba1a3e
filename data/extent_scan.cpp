#include "data/extent_scan.hpp"

#include <algorithm>

#include "data/chunked_scan.hpp"

namespace pairplot {

void widenExtents(Extents& extents, const DataPair& pair) {
  // Four independent tests: one pair can move both bounds of an axis.
  if (extents.xMax < pair.x) extents.xMax = pair.x;
  if (extents.xMin > pair.x) extents.xMin = pair.x;
  if (extents.yMax < pair.y) extents.yMax = pair.y;
  if (extents.yMin > pair.y) extents.yMin = pair.y;
}

void ExtentScan::scanExtents(Extents& extents, DataPair& currentPair, PassObserver& observer) {
  dataErrorShown_ = false;
  extents = initialExtents;
  LineFacts facts;
  // Counted apart from the facts, so that it can live in a register.
  std::uint64_t lineNumber = 0;
  try {
    if (ahead_ != nullptr) ahead_->scanAhead(*file_, *errors_, extents, currentPair, *this, facts);
    lineNumber = facts.lineNumber;
    while (!file_->atEndOfFile()) {
      ++lineNumber;
      const PaddedText lineText = trimBlanks(PaddedText::inPaddedStorage(file_->readLine()));
      const PairOutcome outcome = extractPair(*errors_, lineText, currentPair);
      if (outcome != PairOutcome::pairFound) {
        reportDataError();
        facts.noteLineWithoutPair(lineNumber, lineText.text());
      }
      // A bad line widens the extents with the pair the last good line left.
      widenExtents(extents, currentPair);
    }
    facts.reachedEnd = true;
  } catch (const RaisedError&) {
    // The lines read ahead are counted in the facts already: an error among
    // them leaves the counter behind.
    facts.lineNumber = std::max(facts.lineNumber, lineNumber);
    if (const Text start = file_->lineTooLong(); !start.empty()) {
      facts.noteFault(LineFault::tooLong, start);
    }
    observer.passEnded(DataPass::extentScan, facts);
    throw;
  }
  facts.lineNumber = lineNumber;
  observer.passEnded(DataPass::extentScan, facts);
}

void ExtentScan::reportDataError() {
  if (dataErrorShown_) return;
  dataErrorShown_ = true;
  console_->printLine("Error in data");
}

}  // namespace pairplot
