#include "data/extent_scan.hpp"

namespace pairplot {

void widenExtents(Extents& extents, const DataPair& pair) {
  if (extents.xMax < pair.x) extents.xMax = pair.x;
  if (extents.xMin > pair.x) extents.xMin = pair.x;
  if (extents.yMax < pair.y) extents.yMax = pair.y;
  if (extents.yMin > pair.y) extents.yMin = pair.y;
}

void ExtentScan::scanExtents(Extents& extents, DataPair& /*currentPair*/) {
  dataErrorShown_ = false;
  extents = initialExtents;
}

void ExtentScan::reportDataError() {
  if (dataErrorShown_) return;
  dataErrorShown_ = true;
  console_->printLine("Error in data");
}

}  // namespace pairplot
