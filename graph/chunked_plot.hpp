#pragma once
// The plotting pass over the parts the first pass cut a large file into,
// drawn side by side. The first pass says what pair and pen each part starts
// from (its pairs are the ones this pass draws), so every part draws all of
// its own lines, the one from the pair before it included, into a picture of
// its own thread; the pictures are then laid over the screen's. Every pixel
// is drawn in the one colour 15, so laying them over (the planes joined bit
// by bit) gives the picture that drawing every line in turn gives: drawing a
// pixel again changes nothing. The parts are drawn only up to the first
// line the pass cannot read (the plain pass meets it, in the screen's own
// picture), and a part that does not end as the first pass found it (the
// file changed in between) gives up all of them: the plain pass then draws
// the whole file.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/chunked_scan.hpp"
#include "data/data_file.hpp"
#include "data/extent_scan.hpp"
#include "data/line_facts.hpp"
#include "data/pair_extraction.hpp"
#include "graph/graphics_surface.hpp"
#include "platform/extended_real.hpp"

namespace pairplot {

class ChunkedPlot {
 public:
  explicit ChunkedPlot(ChunkedScan& scan);
  ChunkedPlot(const ChunkedPlot&) = delete;
  ChunkedPlot& operator=(const ChunkedPlot&) = delete;
  ~ChunkedPlot();

  // Draws the parts that the threads can draw into `surface`'s picture,
  // with the window set from `extents` and markers of `markerRadius`; leaves
  // `currentPair`, `firstPoint`, the pen, the pending error, the count of
  // lines in `facts` and `file` where the plain pass goes on.
  void drawAhead(GraphicsSurface& surface, DataFileAccess& file, const Extents& extents,
                 ExtendedReal markerRadius, DataPair& currentPair, bool& firstPoint,
                 LineFacts& facts);

 private:
  // Where the drawing stands between two parts.
  struct Between {
    DataPair pair;
    bool firstPoint = true;
  };
  // What drawing one part ended with.
  struct Drawn {
    bool settled = false;
    bool endMark = false;
    std::uint64_t endOffset = 0;
    Between after;
    GraphPen pen;
    std::uint8_t pendingError = 0;
    LineFacts facts;
  };
  struct Worker;
  Worker& preparedWorker(unsigned index, PartReader& reader);

  // How many parts from the first can be drawn side by side.
  std::size_t drawableParts() const;
  void drawPart(std::size_t part, unsigned worker, ExtendedReal markerRadius, GraphPen startPen);
  // Whether every part ended as the first pass said it would.
  bool allAsForeseen(std::size_t count) const;

  ChunkedScan* scan_;
  SharedReads* reads_ = nullptr;
  std::vector<std::unique_ptr<Worker>> workers_;
  // Counts the calls of drawAhead; the extents of the last.
  std::uint64_t drawing_ = 0;
  Extents extents_{};
  std::vector<Between> before_;  // before part i, as the first pass foresees it
  std::vector<Drawn> drawn_;
};

}  // namespace pairplot
