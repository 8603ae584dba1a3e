#pragma once
// The first pass over a large disk file, its parts read side by side. Each
// part's lines are scanned on their own, without the pair the lines before
// it leave; what the part did is kept and the parts are then joined in file
// order, which gives the extents, the pair, the data-error line and the
// pending error that reading every line in turn gives. Whatever a part
// cannot settle on its own (a line too long, a failed read) is left to the
// plain scan: it goes on from that part's start, so the error it raises is
// the one, from the place, that the plain scan raises.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/errors.hpp"
#include "core/work_pool.hpp"
#include "data/chunk_plan.hpp"
#include "data/chunk_view.hpp"
#include "data/data_file.hpp"
#include "data/extent_scan.hpp"
#include "data/line_facts.hpp"
#include "data/pair_extraction.hpp"
#include "data/pass_threads.hpp"

namespace pairplot {

class PartReader;

// What one part's lines did in the first pass.
struct ScanPart {
  enum class End {
    whole,    // read to its end
    endMark,  // a byte 26 ended the file inside it
    unsettled,
  };
  End end = End::unsettled;
  std::uint64_t endOffset = 0;  // where the lines after it start, or the byte 26
  // The part's own pairs widened from initialExtents, and whether lines before
  // its first x (or y) widened with the one carried in from the lines before.
  Extents extents = initialExtents;
  bool carriedX = false;
  bool carriedY = false;
  // The part's last x and y, when a line of it stored one.
  std::optional<float> lastX;
  std::optional<float> lastY;
  // The part's lines counted from its first, with those that hold no pair.
  LineFacts facts;
  std::uint64_t pairLines = 0;
  // A line with a separator but nothing after it that can start a number: the
  // plotting pass stops there.
  bool unplottableLine = false;
  std::uint8_t pendingError = 0;
};

class ChunkedScan {
 public:
  // `whileWaiting` runs on the calling thread while the parts are read.
  ChunkedScan(const PassThreads& settings, PairRoute route, std::function<void()> whileWaiting);
  ChunkedScan(const ChunkedScan&) = delete;
  ChunkedScan& operator=(const ChunkedScan&) = delete;
  ~ChunkedScan();

  // Scans the parts of the open data file that the threads can settle, when
  // it is a large disk file, and joins them into `extents`, `currentPair`
  // and `facts` (the data-error line through `scan`, the pending error into
  // `errors`); leaves `file` at the line where the plain scan goes on.
  void scanAhead(DataFileAccess& file, ErrorState& errors, Extents& extents, DataPair& currentPair,
                 ExtentScan& scan, LineFacts& facts);

  // For the plotting pass, which reads the same parts. The plan is empty
  // when the first pass was not cut.
  const ChunkPlan& plan() const { return plan_; }
  const std::vector<ScanPart>& parts() const { return parts_; }
  // How many parts from the first on the join took; the plain scan read
  // the rest.
  std::size_t joinedParts() const { return joined_; }
  const PassThreads& settings() const { return settings_; }
  PairRoute route() const { return route_; }
  // The threads the first pass ran on, each with a reader of parts of its
  // own; a reader is for its thread only.
  WorkPool& pool();
  PartReader& partReader(unsigned worker);
  const std::function<void()>& whileWaiting() const { return whileWaiting_; }

 private:
  struct Worker;
  void startThreads(unsigned threads);
  void scanPart(std::size_t part, unsigned worker);
  // Joins the parts in file order; returns where the plain scan goes on.
  std::uint64_t joinParts(ErrorState& errors, Extents& extents, DataPair& currentPair,
                          ExtentScan& scan, LineFacts& facts);

  PassThreads settings_;
  PairRoute route_;
  std::function<void()> whileWaiting_;
  std::unique_ptr<WorkPool> pool_;
  std::vector<std::unique_ptr<Worker>> workers_;
  // The open file's, while scanAhead runs.
  SharedReads* reads_ = nullptr;
  ChunkPlan plan_;
  std::vector<ScanPart> parts_;
  std::size_t joined_ = 0;
};

}  // namespace pairplot
