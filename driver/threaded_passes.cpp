/*
 * Does as much of both passes as it can in threads. scanAhead plans the parts, starts the pool,
 * scans the parts side by side and joins the leading ones that hold; drawAhead reuses that pool,
 * plan and scan result to draw parts into each thread's own picture, and lays these over the
 * screen only if every part ended as foreseen. Once work is taken over, the file stands where the
 * lines read in turn go on. scanAhead must come first.
 */
#include "driver/threaded_passes.hpp"

#include <new>
#include <system_error>
#include <utility>

namespace pairplot {

ThreadedPasses::ThreadedPasses(const PassThreads& settings, PairRoute route,
                               std::function<void()> whileWaiting)
    : settings_(settings), route_(route), whileWaiting_(std::move(whileWaiting)) {}

ThreadedPasses::~ThreadedPasses() = default;

PassReport ThreadedPasses::report() const {
  PassReport report = report_;
  report.fallbacks = fallbacks_.load();
  return report;
}

ThreadedPasses::Worker& ThreadedPasses::worker(unsigned index) {
  // startParts sizes workers_ before the threads run, so each thread fills its own slot without a
  // lock.
  std::unique_ptr<Worker>& slot = workers_[index];
  if (!slot) slot = std::make_unique<Worker>();
  return *slot;
}

bool ThreadedPasses::startParts(SharedReads& reads, std::uint64_t size, LineEnds lineEnds) {
  const unsigned threads = settings_.threadsFor(size);
  if (threads < 2) return false;
  plan_ = planChunks(reads, size, settings_.partLengthFor(size), lineEnds);
  if (plan_.count() == 0) return false;
  pool_.emplace(threads, settings_.beforeThreadStart);
  // With 8 threads wanted and 6 started, this adds 2.
  fallbacks_ += threads - pool_->threads();
  // One thread would only read the parts in turn, slower than the lines.
  if (pool_->threads() < 2) {
    pool_.reset();
    plan_ = ChunkPlan{};
    return false;
  }
  workers_.resize(pool_->threads());
  scanned_.assign(plan_.count(), ScanPart{});
  report_.threads = pool_->threads();
  report_.parts = plan_.count();
  return true;
}

void ThreadedPasses::runParts(std::size_t count,
                              const std::function<void(std::size_t, Worker&)>& task,
                              const std::function<void(std::size_t)>& givenBack) {
  pool_->run(
      count,
      [&](std::size_t part, unsigned index) {
        // The worker's own allocation lies inside the try as well; givenBack clears whatever the
        // part had stored.
        try {
          task(part, worker(index));
        } catch (const std::bad_alloc&) {
          ++fallbacks_;
          givenBack(part);
        } catch (const std::system_error&) {
          ++fallbacks_;
          givenBack(part);
        }
      },
      whileWaiting_);
}

void ThreadedPasses::scanAhead(DataFileAccess& file, ErrorState& errors, Extents& extents,
                               DataPair& currentPair, ExtentScan& scan, LineFacts& facts) {
  if (!settings_.parallel()) return;
  SharedReads* const reads = file.sharedReads();
  std::uint64_t size = 0;
  if (reads == nullptr || !reads->size(size).ok() || size < settings_.minimumFileSize) return;
  try {
    // The parts are cut and read by the rule the file is read by.
    if (!startParts(*reads, size, file.lineEnds())) return;
  } catch (const std::bad_alloc&) {
    // The plan or the pool's own memory: the lines are read in turn.
    ++fallbacks_;
    // Without a pool drawAhead returns at once. The refusal still shows, since report takes
    // fallbacks_ separately.
    pool_.reset();
    report_ = PassReport{};
    return;
  }
  runParts(
      scanned_.size(),
      [&](std::size_t part, Worker& worker) {
        scanned_[part] = scanPart(worker.reader, *reads, plan_, part, route_);
      },
      [&](std::size_t part) { scanned_[part] = ScanPart{}; });
  const ScanJoin join = joinScanParts(scanned_, plan_, errors, extents, currentPair, scan, facts);
  // Of 10 parts with 6 joined, 4 count as redone; if the end mark stopped the join after 6, only 6
  // were reached and none is redone.
  partsReached_ = join.endMark ? join.joined : scanned_.size();
  report_.joined = join.joined;
  report_.scanRedone = partsReached_ - join.joined;
  file.resumeAt(join.resumeOffset);
}

void ThreadedPasses::drawAhead(GraphicsSurface& surface, DataFileAccess& file,
                               const Extents& extents, ExtendedReal markerRadius,
                               DataPair& currentPair, bool& firstPoint, LineFacts& facts) {
  if (!pool_) return;
  // Holds for each early return below; layOverParts lowers it once parts are taken over.
  report_.drawRedone = partsReached_;
  const std::size_t count = drawableParts(scanned_, report_.joined);
  // The file opened again: its reads are not the first pass's.
  SharedReads* const reads = file.sharedReads();
  // Only the one colour can be laid over.
  if (count == 0 || reads == nullptr || (surface.drawColour() & surface.maxColour()) != 15) {
    return;
  }
  // Needs one entry more than count: the last says how the part after them would begin, for the
  // check below.
  const std::vector<PartStart> starts =
      foreseeStarts(scanned_, count, PartStart{currentPair, firstPoint});
  drawn_.assign(count, DrawnPart{});
  const PartDrawing drawing{surface.pen(), markerRadius, route_};
  runParts(
      count,
      [&](std::size_t part, Worker& worker) {
        // Kept for all the parts this thread draws, so one part cannot be taken out of it again.
        if (!worker.picture) worker.picture.emplace(worker.reader.errors(), extents);
        drawn_[part] =
            drawPart(worker.reader, *worker.picture, *reads, plan_, part, starts[part], drawing);
        if (drawn_[part].settled) ++partsDrawn_;
      },
      [&](std::size_t part) { drawn_[part] = DrawnPart{}; });
  // One wrong forecast drops the lot: nothing has touched the surface or the file yet, so the
  // lines read in turn draw it all.
  for (std::size_t i = 0; i < count; ++i) {
    if (!drawnAsForeseen(drawn_[i], scanned_[i], starts[i + 1])) return;
  }
  layOverParts(surface, file, count, currentPair, firstPoint, facts);
}

void ThreadedPasses::layOverParts(GraphicsSurface& surface, DataFileAccess& file, std::size_t count,
                                  DataPair& currentPair, bool& firstPoint, LineFacts& facts) {
  for (const std::unique_ptr<Worker>& worker : workers_) {
    // Any order of workers gives the same picture, as OR only adds bits.
    if (worker && worker->picture) surface.vga().orIn(worker->picture->vga());
  }
  LineFacts joined;
  joined.reachedEnd = true;
  for (std::size_t i = 0; i < count; ++i) {
    if (drawn_[i].pendingError != 0) surface.errors().recordPending(drawn_[i].pendingError);
    joined.append(drawn_[i].facts);
  }
  facts = joined;
  // The lines read in turn have yet to reach the end.
  facts.reachedEnd = false;
  const DrawnPart& last = drawn_[count - 1];
  currentPair = last.after.pair;
  firstPoint = last.after.firstPoint;
  // With no point drawn so far, the surface keeps the pen it had.
  if (!firstPoint) surface.pen() = last.pen;
  file.resumeAt(last.endOffset);
  report_.drawnAhead = partsDrawn_.load();
  report_.drawRedone = partsReached_ - count;
}

}  // namespace pairplot
