#include "data/extent_scan.hpp"

namespace pairplot {

namespace {

// The lines read in turn: the first bad line prints "Error in data".
struct ReportBadLines {
  ExtentScan* scan;
  void lineWithoutPair(PairOutcome /*outcome*/) const { scan->reportDataError(); }
  static void widening(const DataPair& /*pair*/) {}
};

}  // namespace

void ExtentScan::startScan(Extents& extents) {
  dataErrorShown_ = false;
  extents = initialExtents;
}

void ExtentScan::scanRest(Extents& extents, DataPair& currentPair, LineFacts& facts) {
  ReportBadLines watch{this};
  withPairRoute(route_, [&](auto route) {
    scanLines<decltype(route)::value>(*file_, *errors_, currentPair, extents, facts, watch);
  });
}

void ExtentScan::reportDataError() {
  if (dataErrorShown_) return;
  dataErrorShown_ = true;
  console_->printLine("Error in data");
}

}  // namespace pairplot
