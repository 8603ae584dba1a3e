#include "graph/chunked_plot.hpp"

#include "graph/marker_drawer.hpp"
#include "graph/plot_rendering.hpp"
#include "platform/bit_cast.hpp"

namespace pairplot {

namespace {

bool samePair(const DataPair& a, const DataPair& b) {
  return bitCast<std::uint32_t>(a.x) == bitCast<std::uint32_t>(b.x) &&
         bitCast<std::uint32_t>(a.y) == bitCast<std::uint32_t>(b.y);
}

// Whether the cuts at both ends of the part are still lines' starts: if not,
// the file changed since the first pass.
bool cutsStillAtLineStarts(SharedReads& reads, const ChunkPlan& plan, std::size_t index) {
  return (index == 0 || isLineStart(reads, plan.startOf(index), plan.lineEnds)) &&
         (plan.isLast(index) || isLineStart(reads, plan.endOf(index), plan.lineEnds));
}

}  // namespace

PartPicture::PartPicture(ErrorState& errors, const Extents& extents)
    : video_(DisplayStart{}), console_(video_), surface_(video_, console_, errors, environment_) {
  surface_.setDisplayMode(12);
  surface_.setWorldWindow(extendedFromSingle(extents.xMin), extendedFromSingle(extents.yMin),
                          extendedFromSingle(extents.xMax), extendedFromSingle(extents.yMax));
}

std::size_t drawableParts(std::span<const ScanPart> parts, std::size_t joined) {
  std::size_t count = 0;
  while (count < joined) {
    const ScanPart& part = parts[count];
    if (part.unplottableLine) break;
    ++count;
    if (part.end == ScanPart::End::endMark) break;
  }
  return count;
}

std::vector<PartStart> foreseeStarts(std::span<const ScanPart> parts, std::size_t count,
                                     PartStart before) {
  std::vector<PartStart> starts(count + 1);
  starts[0] = before;
  for (std::size_t i = 0; i < count; ++i) {
    starts[i + 1].pair.x = parts[i].lastX.value_or(starts[i].pair.x);
    starts[i + 1].pair.y = parts[i].lastY.value_or(starts[i].pair.y);
    starts[i + 1].firstPoint = starts[i].firstPoint && parts[i].pairLines == 0;
  }
  return starts;
}

DrawnPart drawPart(PartReader& reader, PartPicture& picture, SharedReads& reads,
                   const ChunkPlan& plan, std::size_t index, const PartStart& start,
                   const PartDrawing& drawing) {
  DrawnPart drawn;
  if (!cutsStillAtLineStarts(reads, plan, index)) return drawn;
  try {
    reader.open(reads, plan, index);
    GraphicsSurface& surface = picture.surface();
    PartStart at = start;
    // The pen stands on the pair drawn last before the part; mapping it again
    // gives the same pixel and, if any, the same pending error, which the
    // part that drew it has already recorded.
    surface.pen() = drawing.startPen;
    if (!at.firstPoint) surface.worldToPixel(at.pair.x, at.pair.y);
    reader.errors().pendingError = 0;
    MarkerDrawer marker(surface, drawing.markerRadius);
    LineFacts facts;
    plotLines(reader.file(), surface, marker, at.pair, at.firstPoint, facts, drawing.route);
    const PartReader::Stop stop = reader.stop();
    drawn = DrawnPart{stop.settled, stop.endMark,  stop.offset,
                      at,           surface.pen(), reader.errors().pendingError,
                      facts};
  } catch (const RaisedError&) {
    // The file changed: a line it cannot draw, a failed read.
    drawn.settled = false;
  }
  reader.close();
  return drawn;
}

bool drawnAsForeseen(const DrawnPart& drawn, const ScanPart& scanned, const PartStart& next) {
  const bool endMark = scanned.end == ScanPart::End::endMark;
  return drawn.settled && drawn.endMark == endMark && drawn.endOffset == scanned.endOffset &&
         samePair(drawn.after.pair, next.pair) && drawn.after.firstPoint == next.firstPoint;
}

}  // namespace pairplot
