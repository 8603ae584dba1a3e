#include "graph/chunked_plot.hpp"

#include <bit>

#include "data/part_reader.hpp"
#include "graph/marker_drawer.hpp"
#include "graph/plot_rendering.hpp"
#include "platform/environment.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

namespace {

bool samePair(const DataPair& a, const DataPair& b) {
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}

// Lays a thread's picture over the screen's: each pixel of colour 15 sets its
// bit in all four planes, so joining the planes bit by bit adds the pixels.
void layOver(Vga& screen, Vga& picture) {
  for (int y = 0; y < Vga::height; ++y) {
    std::uint32_t* const to = screen.rowWords(y);
    const std::uint32_t* const from = picture.rowWords(y);
    for (int column = 0; column < Vga::bytesPerRow; ++column) to[column] |= from[column];
  }
}

}  // namespace

// A thread's own screen, in the graphics mode, drawn with the errors of the
// thread's part reader.
struct ChunkedPlot::Worker {
  explicit Worker(ErrorState& errors)
      : video(DisplayStart{}), console(video), surface(video, console, errors, environment) {
    surface.setDisplayMode(12);
  }
  VideoBios video;
  Console console;
  Environment environment;
  GraphicsSurface surface;
  // The drawAhead its picture and window are for.
  std::uint64_t preparedFor = 0;
};

ChunkedPlot::ChunkedPlot(ChunkedScan& scan) : scan_(&scan) {}

ChunkedPlot::~ChunkedPlot() = default;

std::size_t ChunkedPlot::drawableParts() const {
  const std::vector<ScanPart>& parts = scan_->parts();
  std::size_t count = 0;
  while (count < scan_->joinedParts()) {
    const ScanPart& part = parts[count];
    if (part.unplottableLine) break;
    ++count;
    if (part.end == ScanPart::End::endMark) break;
  }
  return count;
}

void ChunkedPlot::drawAhead(GraphicsSurface& surface, DataFileAccess& file, const Extents& extents,
                            ExtendedReal markerRadius, DataPair& currentPair, bool& firstPoint,
                            LineFacts& facts) {
  const std::size_t count = drawableParts();
  // The file opened again: its reads are not the first pass's.
  reads_ = file.sharedReads();
  // Only the one colour can be laid over.
  if (count == 0 || reads_ == nullptr || (surface.drawColour() & surface.maxColour()) != 15) {
    return;
  }
  const std::vector<ScanPart>& parts = scan_->parts();
  before_.assign(count + 1, Between{});
  before_[0] = Between{currentPair, firstPoint};
  for (std::size_t i = 0; i < count; ++i) {
    before_[i + 1].pair.x = parts[i].lastX.value_or(before_[i].pair.x);
    before_[i + 1].pair.y = parts[i].lastY.value_or(before_[i].pair.y);
    before_[i + 1].firstPoint = before_[i].firstPoint && parts[i].pairLines == 0;
  }
  drawn_.assign(count, Drawn{});

  WorkPool& pool = scan_->pool();
  if (workers_.size() != pool.threads()) {
    workers_.clear();
    workers_.resize(pool.threads());
  }
  ++drawing_;
  extents_ = extents;
  const GraphPen startPen = surface.pen();
  pool.run(
      count,
      [&](std::size_t part, unsigned worker) { drawPart(part, worker, markerRadius, startPen); },
      scan_->whileWaiting());
  if (!allAsForeseen(count)) return;

  for (const std::unique_ptr<Worker>& worker : workers_) {
    if (worker && worker->preparedFor == drawing_) layOver(surface.vga(), worker->video.vga());
  }
  LineFacts joined;
  joined.reachedEnd = true;
  for (const Drawn& drawn : drawn_) {
    if (drawn.pendingError != 0) surface.errors().recordPending(drawn.pendingError);
    joined.append(drawn.facts);
  }
  facts = joined;
  facts.reachedEnd = false;
  const Drawn& last = drawn_[count - 1];
  currentPair = last.after.pair;
  firstPoint = last.after.firstPoint;
  if (!firstPoint) surface.pen() = last.pen;
  file.resumeAt(last.endOffset);
}

void ChunkedPlot::drawPart(std::size_t index, unsigned workerIndex, ExtendedReal markerRadius,
                           GraphPen startPen) {
  PartReader& reader = scan_->partReader(workerIndex);
  Drawn& drawn = drawn_[index];
  const ChunkPlan& plan = scan_->plan();
  try {
    GraphicsSurface& surface = preparedWorker(workerIndex, reader).surface;
    // A cut at either end that is no longer a line's start: the file changed.
    if ((index > 0 && !isLineStart(*reads_, plan.startOf(index))) ||
        (!plan.isLast(index) && !isLineStart(*reads_, plan.endOf(index)))) {
      reader.close();
      return;
    }
    reader.open(*reads_, plan, index);
    Between at = before_[index];
    // The pen stands on the pair drawn last before the part; mapping it again
    // gives the same pixel and, if any, the same pending error, which the
    // part that drew it has already recorded.
    surface.pen() = startPen;
    if (!at.firstPoint) {
      surface.worldToPixel(at.pair.x, at.pair.y);
    }
    reader.errors().pendingError = 0;
    MarkerDrawer marker(surface, markerRadius);
    LineFacts partFacts;
    plotLines(reader.file(), surface, marker, at.pair, at.firstPoint, partFacts, scan_->route());
    const PartReader::Stop stop = reader.stop();
    drawn = Drawn{stop.settled, stop.endMark,  stop.offset,
                  at,           surface.pen(), reader.errors().pendingError,
                  partFacts};
  } catch (...) {
    // The file changed: a line it cannot draw, a failed read.
    drawn.settled = false;
  }
  reader.close();
}

ChunkedPlot::Worker& ChunkedPlot::preparedWorker(unsigned index, PartReader& reader) {
  // Made and prepared by the thread that uses it, so that the threads set
  // up their pictures side by side. A new one's picture is blank.
  std::unique_ptr<Worker>& slot = workers_[index];
  if (!slot) {
    slot = std::make_unique<Worker>(reader.errors());
  } else if (slot->preparedFor != drawing_) {
    slot->video.vga().clear();
  }
  if (slot->preparedFor != drawing_) {
    slot->surface.setDisplayMode(12);
    slot->surface.setWorldWindow(
        extendedFromSingle(extents_.xMin), extendedFromSingle(extents_.yMin),
        extendedFromSingle(extents_.xMax), extendedFromSingle(extents_.yMax));
    slot->preparedFor = drawing_;
  }
  return *slot;
}

bool ChunkedPlot::allAsForeseen(std::size_t count) const {
  const std::vector<ScanPart>& parts = scan_->parts();
  for (std::size_t i = 0; i < count; ++i) {
    const Drawn& drawn = drawn_[i];
    const bool endMark = parts[i].end == ScanPart::End::endMark;
    if (!drawn.settled || drawn.endMark != endMark || drawn.endOffset != parts[i].endOffset ||
        !samePair(drawn.after.pair, before_[i + 1].pair) ||
        drawn.after.firstPoint != before_[i + 1].firstPoint) {
      return false;
    }
  }
  return true;
}

}  // namespace pairplot
