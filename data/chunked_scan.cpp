#include "data/chunked_scan.hpp"

#include <cmath>
#include <limits>

#include "data/part_reader.hpp"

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

struct ChunkedScan::Worker {
  PartReader reader;
};

ChunkedScan::ChunkedScan(const PassThreads& settings, PairRoute route,
                         std::function<void()> whileWaiting)
    : settings_(settings), route_(route), whileWaiting_(std::move(whileWaiting)) {}

ChunkedScan::~ChunkedScan() = default;

WorkPool& ChunkedScan::pool() { return *pool_; }

void ChunkedScan::startThreads(unsigned threads) {
  if (pool_ && pool_->threads() == threads) return;
  pool_.reset();
  pool_ = std::make_unique<WorkPool>(threads);
  workers_.clear();
  workers_.resize(pool_->threads());
}

PartReader& ChunkedScan::partReader(unsigned worker) {
  // Made by the thread that uses it, so that the threads set up their
  // buffers side by side.
  std::unique_ptr<Worker>& slot = workers_[worker];
  if (!slot) slot = std::make_unique<Worker>();
  return slot->reader;
}

void ChunkedScan::scanAhead(DataFileAccess& file, ErrorState& errors, Extents& extents,
                            DataPair& currentPair, ExtentScan& scan, LineFacts& facts) {
  plan_ = ChunkPlan{};
  parts_.clear();
  joined_ = 0;
  if (!settings_.parallel()) return;
  reads_ = file.sharedReads();
  std::uint64_t size = 0;
  if (reads_ == nullptr || !reads_->size(size).ok() || size < settings_.minimumFileSize) return;
  const unsigned threads = settings_.threadsFor(size);
  if (threads < 2) return;
  plan_ = planChunks(*reads_, size, settings_.partLengthFor(size));
  if (plan_.count() == 0) return;
  parts_.assign(plan_.count(), ScanPart{});
  startThreads(threads);
  pool().run(
      parts_.size(), [this](std::size_t part, unsigned worker) { scanPart(part, worker); },
      whileWaiting_);
  file.resumeAt(joinParts(errors, extents, currentPair, scan, facts));
  reads_ = nullptr;
}

void ChunkedScan::scanPart(std::size_t index, unsigned workerIndex) {
  PartReader& reader = partReader(workerIndex);
  ScanPart& part = parts_[index];
  try {
    reader.open(*reads_, plan_, index);
    scanPartLines(reader.file(), reader.errors(), part, route_);
    const PartReader::Stop stop = reader.stop();
    // A part other than the last must end where the next one starts.
    if (stop.settled &&
        (stop.endMark || plan_.isLast(index) || stop.offset == plan_.endOf(index))) {
      part.end = stop.endMark ? ScanPart::End::endMark : ScanPart::End::whole;
      part.endOffset = stop.offset;
      part.pendingError = reader.errors().pendingError;
    }
  } catch (...) {
    // A line too long, a failed read, memory: the plain scan meets it again.
    part.end = ScanPart::End::unsettled;
  }
  reader.close();
}

std::uint64_t ChunkedScan::joinParts(ErrorState& errors, Extents& extents, DataPair& currentPair,
                                     ExtentScan& scan, LineFacts& facts) {
  // The facts of the parts joined, as one stretch that reached its end; the
  // plain scan goes on counting from there.
  LineFacts joined;
  joined.reachedEnd = true;
  const auto joinedUpTo = [&](std::uint64_t resume) {
    facts = joined;
    facts.reachedEnd = false;
    return resume;
  };
  std::uint64_t resume = 0;
  for (std::size_t index = 0; index < parts_.size(); ++index) {
    const ScanPart& part = parts_[index];
    if (part.end == ScanPart::End::unsettled) return joinedUpTo(plan_.startOf(index));
    if (part.carriedX) widenAxis(extents.xMin, extents.xMax, currentPair.x);
    if (part.carriedY) widenAxis(extents.yMin, extents.yMax, currentPair.y);
    joinAxis(extents.xMin, extents.xMax, part.extents.xMin, part.extents.xMax);
    joinAxis(extents.yMin, extents.yMax, part.extents.yMin, part.extents.yMax);
    currentPair.x = part.lastX.value_or(currentPair.x);
    currentPair.y = part.lastY.value_or(currentPair.y);
    if (part.facts.linesWithoutPair != 0) scan.reportDataError();
    if (part.pendingError != 0) errors.recordPending(part.pendingError);
    joined.append(part.facts);
    joined_ = index + 1;
    resume = part.endOffset;
    if (part.end == ScanPart::End::endMark) break;
  }
  return joinedUpTo(resume);
}

}  // namespace pairplot
