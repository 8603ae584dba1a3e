#pragma once
// The plotting pass over one part of a large disk file, and the parts' pictures
// laid over the screen's. The first pass says what pair and pen each part
// starts from (its pairs are the ones this pass draws), so every part draws
// all of its own lines, the one from the pair before it included, into the
// picture of its thread; the pictures are then laid over the screen's. Every
// pixel is drawn in the one colour 15, so laying them over (the planes
// joined bit by bit) gives the picture that drawing every line in turn gives:
// drawing a pixel again changes nothing. The parts are drawn only up to the
// first line the pass cannot read (the lines read in turn meet it, in the
// screen's own picture), and a part that does not end as the first pass
// found it (the file changed in between) gives up all of them: the lines
// read in turn then draw the whole file. The threads, the parts' readers and
// their pictures belong to the run (driver/threaded_passes).
#include <cstdint>
#include <span>
#include <vector>

#include "core/console.hpp"
#include "data/chunked_scan.hpp"
#include "data/line_facts.hpp"
#include "data/pair_extraction.hpp"
#include "data/part_reader.hpp"
#include "graph/graphics_surface.hpp"
#include "platform/environment.hpp"
#include "platform/extended_real.hpp"
#include "platform/video_bios.hpp"

namespace pairplot {

// A thread's own screen for one plotting pass: blank, in the graphics mode,
// with the world window of `extents`, drawn with the errors of the thread's
// part reader, which must outlive it.
class PartPicture {
 public:
  PartPicture(ErrorState& errors, const Extents& extents);
  PartPicture(const PartPicture&) = delete;
  PartPicture& operator=(const PartPicture&) = delete;

  GraphicsSurface& surface() { return surface_; }
  const Vga& vga() const { return video_.vga(); }

 private:
  VideoBios video_;
  Console console_;
  Environment environment_;
  GraphicsSurface surface_;
};

// Where the drawing stands between two parts.
struct PartStart {
  DataPair pair;
  bool firstPoint = true;
};

// How many parts from the first, of the `joined` the first pass joined, can
// be drawn side by side: up to the first line the pass cannot read, or the
// byte 26 that ends the file.
std::size_t drawableParts(std::span<const ScanPart> parts, std::size_t joined);

// Where each of the first `count` parts starts, as the first pass foresees
// it, from where the drawing stands before the first; the last entry is
// where the drawing stands after them.
std::vector<PartStart> foreseeStarts(std::span<const ScanPart> parts, std::size_t count,
                                     PartStart before);

// What drawing one part ended with.
struct DrawnPart {
  bool settled = false;
  bool endMark = false;
  std::uint64_t endOffset = 0;
  PartStart after;
  GraphPen pen;
  std::uint8_t pendingError = 0;
  LineFacts facts;
};

// What a part is drawn with: the pen before the first part, the markers'
// radius and the pair route, the same for every part.
struct PartDrawing {
  GraphPen startPen;
  ExtendedReal markerRadius;
  PairRoute route = PairRoute::blocks;
};

// Part `part` of `plan` drawn through `reader` into `picture`, from `start`.
// A part the pass cannot draw (the file changed: a line it cannot read, a
// failed read, a cut no longer at a line's start) is left unsettled; only
// memory or the system failing gets out.
DrawnPart drawPart(PartReader& reader, PartPicture& picture, SharedReads& reads,
                   const ChunkPlan& plan, std::size_t part, const PartStart& start,
                   const PartDrawing& drawing);

// Whether the part ended as the first pass said it would, at the start
// foreseen for the one after it.
bool drawnAsForeseen(const DrawnPart& drawn, const ScanPart& scanned, const PartStart& next);

}  // namespace pairplot
