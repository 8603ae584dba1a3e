#include "data/chunked_scan.hpp"

#include <cmath>
#include <limits>

namespace pairplot {

namespace {

// What the first pass's loop tells a part: whether a line before the
// part's first stored x (or y) widened with the pair carried in, and whether
// a line stops the plotting pass.
struct PartWatch {
  bool carriedX = false;
  bool carriedY = false;
  bool unplottableLine = false;
  void lineWithoutPair(PairOutcome outcome) {
    if (outcome == PairOutcome::noNumberStart) unplottableLine = true;
  }
  void widening(const DataPair& pair) {
    carriedX |= std::isnan(pair.x);
    carriedY |= std::isnan(pair.y);
  }
};

// A part's lines scanned as the plain scan reads them, from a pair that no
// line of the part has stored yet: NaN, which no number text gives and
// which every comparison of the widening passes over. A line that still
// holds it widens, in the plain scan, with the pair carried in.
void scanPartLines(DataFileAccess& file, ErrorState& errors, ScanPart& part, PairRoute route) {
  constexpr float notStored = std::numeric_limits<float>::quiet_NaN();
  DataPair pair{notStored, notStored};
  Extents extents = initialExtents;
  PartWatch watch;
  withPairRoute(route, [&](auto chosen) {
    scanLines<decltype(chosen)::value>(file, errors, pair, extents, part.facts, watch);
  });
  part.extents = extents;
  part.carriedX = watch.carriedX;
  part.carriedY = watch.carriedY;
  part.unplottableLine = watch.unplottableLine;
  if (!std::isnan(pair.x)) part.lastX = pair.x;
  if (!std::isnan(pair.y)) part.lastY = pair.y;
  part.pairLines = part.facts.lineNumber - part.facts.linesWithoutPair;
}

// The extents' tests for one axis, as widenExtents makes them.
void widenAxis(float& low, float& high, float value) {
  if (high < value) high = value;
  if (low > value) low = value;
}

// A part's bounds of one axis after the bounds of the lines before it.
// Every value of the part comes after every earlier one, so the strict
// tests keep the earlier of two equal bounds (+0 before -0, say), as the
// plain scan does.
void joinAxis(float& low, float& high, float partLow, float partHigh) {
  if (high < partHigh) high = partHigh;
  if (low > partLow) low = partLow;
}

}  // namespace

ScanPart scanPart(PartReader& reader, SharedReads& reads, const ChunkPlan& plan, std::size_t index,
                  PairRoute route) {
  ScanPart part;
  try {
    reader.open(reads, plan, index);
    scanPartLines(reader.file(), reader.errors(), part, route);
    const PartReader::Stop stop = reader.stop();
    // A part other than the last must end where the next one starts.
    if (stop.settled && (stop.endMark || plan.isLast(index) || stop.offset == plan.endOf(index))) {
      part.end = stop.endMark ? ScanPart::End::endMark : ScanPart::End::whole;
      part.endOffset = stop.offset;
      part.pendingError = reader.errors().pendingError;
    }
  } catch (const RaisedError&) {
    // A line too long, a failed read: the lines read in turn meet it again.
    part.end = ScanPart::End::unsettled;
  }
  reader.close();
  return part;
}

ScanJoin joinScanParts(std::span<const ScanPart> parts, const ChunkPlan& plan, ErrorState& errors,
                       Extents& extents, DataPair& currentPair, ExtentScan& scan,
                       LineFacts& facts) {
  // The facts of the parts joined, as one stretch that reached its end; the
  // lines read in turn go on counting from there.
  LineFacts joined;
  joined.reachedEnd = true;
  ScanJoin join;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const ScanPart& part = parts[index];
    if (part.end == ScanPart::End::unsettled) {
      join.resumeOffset = plan.startOf(index);
      break;
    }
    if (part.carriedX) widenAxis(extents.xMin, extents.xMax, currentPair.x);
    if (part.carriedY) widenAxis(extents.yMin, extents.yMax, currentPair.y);
    joinAxis(extents.xMin, extents.xMax, part.extents.xMin, part.extents.xMax);
    joinAxis(extents.yMin, extents.yMax, part.extents.yMin, part.extents.yMax);
    currentPair.x = part.lastX.value_or(currentPair.x);
    currentPair.y = part.lastY.value_or(currentPair.y);
    if (part.facts.linesWithoutPair != 0) scan.reportDataError();
    if (part.pendingError != 0) errors.recordPending(part.pendingError);
    joined.append(part.facts);
    join.joined = index + 1;
    join.resumeOffset = part.endOffset;
    if (part.end == ScanPart::End::endMark) {
      join.endMark = true;
      break;
    }
  }
  facts = joined;
  facts.reachedEnd = false;
  return join;
}

}  // namespace pairplot
