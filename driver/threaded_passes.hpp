#pragma once
// The threads of one pass pair over a large disk file, owned by the run: the
// pool, each thread's part reader and part picture, the plan of parts and
// what the first pass found in each. The passes ask it to read the parts
// ahead of the lines read in turn; it lends nothing of theirs to the other
// and lives from the first pass's start to the plotting pass's end, so
// nothing a thread holds can outlive what it points to. Whatever the threads
// cannot do (a thread the system refuses, memory it cannot give, a part
// that cannot settle alone) is left to the lines read in turn, which give
// the same picture.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/errors.hpp"
#include "core/work_pool.hpp"
#include "data/chunk_plan.hpp"
#include "data/chunked_scan.hpp"
#include "data/data_file.hpp"
#include "data/extent_scan.hpp"
#include "data/line_facts.hpp"
#include "data/pair_extraction.hpp"
#include "data/part_reader.hpp"
#include "data/pass_threads.hpp"
#include "driver/pass_report.hpp"
#include "graph/chunked_plot.hpp"
#include "graph/graphics_surface.hpp"

namespace pairplot {

class ThreadedPasses {
 public:
  // `whileWaiting` runs on the calling thread while the threads read.
  ThreadedPasses(const PassThreads& settings, PairRoute route, std::function<void()> whileWaiting);
  ThreadedPasses(const ThreadedPasses&) = delete;
  ThreadedPasses& operator=(const ThreadedPasses&) = delete;
  ~ThreadedPasses();

  // The first pass: scans the parts of the open data file that the threads
  // can settle, when it is a large disk file, and joins them into `extents`,
  // `currentPair` and `facts` (the data-error line through `scan`, the
  // pending error into `errors`); leaves `file` at the line where the lines
  // read in turn go on.
  void scanAhead(DataFileAccess& file, ErrorState& errors, Extents& extents, DataPair& currentPair,
                 ExtentScan& scan, LineFacts& facts);

  // The plotting pass, after the first: draws the parts that the threads
  // can draw into `surface`'s picture, with the window set from `extents`
  // and markers of `markerRadius`; leaves `currentPair`, `firstPoint`, the
  // pen, the pending error, the count of lines in `facts` and `file` where
  // the lines read in turn go on.
  void drawAhead(GraphicsSurface& surface, DataFileAccess& file, const Extents& extents,
                 ExtendedReal markerRadius, DataPair& currentPair, bool& firstPoint,
                 LineFacts& facts);

  PassReport report() const;

 private:
  // A thread's own: the reader of its parts, and the picture it draws them
  // in, which draws with the reader's errors.
  struct Worker {
    PartReader reader;
    std::optional<PartPicture> picture;
  };
  // Made by the thread that uses it, so that the threads set up their
  // buffers side by side.
  Worker& worker(unsigned index);
  // The pool and the plan for a file of `size` bytes whose lines end as
  // `lineEnds` says; false when the file is read in turn.
  bool startParts(SharedReads& reads, std::uint64_t size, LineEnds lineEnds);
  // Runs task(part, worker) over the first `count` parts; a part whose
  // memory or thread the system refuses is given back, counted in
  // fallbacks_.
  void runParts(std::size_t count, const std::function<void(std::size_t, Worker&)>& task,
                const std::function<void(std::size_t)>& givenBack);
  // Lays the threads' pictures over the screen's and leaves the drawing as
  // the last of the `count` parts left it.
  void layOverParts(GraphicsSurface& surface, DataFileAccess& file, std::size_t count,
                    DataPair& currentPair, bool& firstPoint, LineFacts& facts);

  PassThreads settings_;
  PairRoute route_;
  std::function<void()> whileWaiting_;
  std::vector<std::unique_ptr<Worker>> workers_;
  ChunkPlan plan_;
  std::vector<ScanPart> scanned_;
  // The parts up to the end of the file as the first pass found it: all of
  // them, or those up to the one a byte 26 ends.
  std::size_t partsReached_ = 0;
  std::vector<DrawnPart> drawn_;
  PassReport report_;
  std::atomic<std::size_t> fallbacks_{0};
  std::atomic<std::size_t> partsDrawn_{0};
  // Last, so that its threads have ended before anything they use goes.
  std::optional<WorkPool> pool_;
};

}  // namespace pairplot
