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

void widenExtents(Extents& extents, const DataPair& pair);

class ChunkedScan;

class ExtentScan {
 public:
  ExtentScan(DataFileAccess& file, Console& console, ErrorState& errors)
      : file_(&file), console_(&console), errors_(&errors) {}

  // Threads that scan the parts of a large file ahead of the lines read in
  // turn; null (the default) reads every line in turn.
  void scanAheadWith(ChunkedScan* ahead) { ahead_ = ahead; }

  // Reads the open data file to its end; fills `extents`, updates
  // `currentPair`, and notes in `facts` which lines held no pair and, when
  // an error stops the scan, the line it stopped at.
  void scanExtents(Extents& extents, DataPair& currentPair, LineFacts& facts);
  void scanExtents(Extents& extents, DataPair& currentPair) {
    LineFacts unwatched;
    scanExtents(extents, currentPair, unwatched);
  }
  void reportDataError();
  bool dataErrorShown() const { return dataErrorShown_; }

 private:
  DataFileAccess* file_;
  Console* console_;
  ErrorState* errors_;
  ChunkedScan* ahead_ = nullptr;
  bool dataErrorShown_ = false;
};

}  // namespace pairplot
