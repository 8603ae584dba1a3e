#pragma once
// The first pass: every line's pair widens the extents; a bad line is
// reported once with "Error in data".
#include "core/console.hpp"
#include "data/data_file.hpp"
#include "data/line_facts.hpp"
#include "data/pair_extraction.hpp"

namespace pairplot {

struct Extents {
  float xMin, xMax, yMin, yMax;
};

inline constexpr Extents initialExtents{32767.0f, -32766.0f, 32767.0f, -32766.0f};

inline void widenExtents(Extents& extents, const DataPair& pair) {
  // Four independent tests: one pair can move both bounds of an axis.
  if (extents.xMax < pair.x) extents.xMax = pair.x;
  if (extents.xMin > pair.x) extents.xMin = pair.x;
  if (extents.yMax < pair.y) extents.yMax = pair.y;
  if (extents.yMin > pair.y) extents.yMin = pair.y;
}

// The first pass's loop, the one for the lines read in turn and for a part's
// lines alike: every line from where `file` stands to its end read, its pair
// extracted into `pair` by `route`, a line without one noted in `facts` and
// told to watch.lineWithoutPair(outcome), and the extents widened with the
// pair, after watch.widening(pair) has seen it.
template <PairRoute route, typename Watch>
inline void scanLines(DataFileAccess& file, ErrorState& errors, DataPair& pair, Extents& extents,
                      LineFacts& facts, Watch& watch) {
  while (!file.atEndOfFile()) {
    ++facts.lineNumber;
    const PaddedText lineText = trimBlanks(PaddedText::inPaddedStorage(file.readLine()));
    const PairOutcome outcome = extractPair<route>(errors, lineText, pair);
    if (outcome != PairOutcome::pairFound) {
      watch.lineWithoutPair(outcome);
      facts.noteLineWithoutPair(facts.lineNumber, lineText.text());
    }
    // Only a number that cannot be stored leaves an error pending here.
    if (errors.pendingError != 0 && facts.firstLineLeavingPending == 0) [[unlikely]] {
      facts.notePendingAfter(facts.lineNumber, lineText.text());
    }
    watch.widening(pair);
    // A bad line widens the extents with the pair the last good line left.
    widenExtents(extents, pair);
  }
  facts.reachedEnd = true;
}

class ExtentScan {
 public:
  ExtentScan(DataFileAccess& file, Console& console, ErrorState& errors,
             PairRoute route = PairRoute::blocks)
      : file_(&file), console_(&console), errors_(&errors), route_(route) {}

  // Reads the open data file to its end; fills `extents`, updates
  // `currentPair`, and notes in `facts` which lines held no pair and, when
  // an error stops the scan, the line it stopped at.
  void scanExtents(Extents& extents, DataPair& currentPair, LineFacts& facts) {
    startScan(extents);
    scanRest(extents, currentPair, facts);
  }
  void scanExtents(Extents& extents, DataPair& currentPair) {
    LineFacts unwatched;
    scanExtents(extents, currentPair, unwatched);
  }
  // scanExtents in two steps, for a run whose threads read some of the
  // lines between them: the extents before any line, then the lines from
  // wherever the file stands on.
  void startScan(Extents& extents);
  void scanRest(Extents& extents, DataPair& currentPair, LineFacts& facts);

  void reportDataError();
  bool dataErrorShown() const { return dataErrorShown_; }

 private:
  DataFileAccess* file_;
  Console* console_;
  ErrorState* errors_;
  PairRoute route_;
  bool dataErrorShown_ = false;
};

}  // namespace pairplot
