#pragma once
// The first pass over one part of a large disk file, and the parts joined.
// Each part's lines are scanned on their own, without the pair the lines
// before it leave; what the part did is kept and the parts are then joined
// in file order, which gives the extents, the pair, the data-error line and
// the pending error that reading every line in turn gives. Whatever a part
// cannot settle on its own (a line too long, a failed read) is left to the
// lines read in turn: they go on from that part's start, so the error they
// raise is the one, from the place, that reading every line raises. The
// threads and the parts' readers belong to the run (driver/threaded_passes).
#include <cstdint>
#include <optional>
#include <span>

#include "core/errors.hpp"
#include "data/chunk_plan.hpp"
#include "data/extent_scan.hpp"
#include "data/line_facts.hpp"
#include "data/pair_extraction.hpp"
#include "data/part_reader.hpp"

namespace pairplot {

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

// Part `part` of `plan` scanned through `reader`. An error the part raises
// leaves it unsettled; only memory or the system failing gets out.
ScanPart scanPart(PartReader& reader, SharedReads& reads, const ChunkPlan& plan, std::size_t part,
                  PairRoute route);

// How the parts joined: how many from the first, where the lines read in turn
// go on, and whether a byte 26 in the last joined part ended the file.
struct ScanJoin {
  std::size_t joined = 0;
  std::uint64_t resumeOffset = 0;
  bool endMark = false;
};

// Joins the parts in file order into `extents`, `currentPair` and `facts`
// (the data-error line through `scan`, the pending error into `errors`), up
// to the first unsettled part or the one a byte 26 ends.
ScanJoin joinScanParts(std::span<const ScanPart> parts, const ChunkPlan& plan, ErrorState& errors,
                       Extents& extents, DataPair& currentPair, ExtentScan& scan, LineFacts& facts);

}  // namespace pairplot
