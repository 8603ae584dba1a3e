#pragma once
// Where a large disk file is cut into parts that threads read side by side.
// Every cut lies at the start of a line: after a carriage return, and after
// the line feed that follows it, if one does; where lone line feeds end
// lines too, after any line feed. Lines cannot be told apart by anything
// else: every carriage return ends a line, and a line feed right after one
// belongs to its line end, so a cut found from a few bytes around it is a
// line's start whatever comes before.
#include <cstdint>
#include <vector>

#include "platform/check.hpp"
#include "platform/line_ends.hpp"
#include "platform/shared_reads.hpp"

namespace pairplot {

// How far past its intended place a cut may go to find a line end. Past a
// line's longest length (2030 bytes), reading fails with "text too long", so
// when a window finds no line end the parts stop there and the lines from
// the last cut on are read one at a time.
inline constexpr std::uint64_t cutSearchLength = 4096;

struct ChunkPlan {
  // Part i holds the bytes from starts[i] up to starts[i + 1]; the last part
  // goes on to wherever the file ends. Empty when the file is not cut.
  std::vector<std::uint64_t> starts;
  // The rule the cuts were found by, which the parts are read by.
  LineEnds lineEnds = LineEnds::dos;

  std::size_t count() const { return starts.size(); }
  std::uint64_t startOf(std::size_t part) const {
    PAIRPLOT_CHECK(part < starts.size());
    return starts[part];
  }
  bool isLast(std::size_t part) const {
    PAIRPLOT_CHECK(part < starts.size());
    return part + 1 == starts.size();
  }
  // The part's end, ChunkView::toFileEnd for the last one.
  std::uint64_t endOf(std::size_t part) const;
};

// Parts of about `length` bytes over a file of `size` bytes whose lines end
// as `lineEnds` says: each cut the first line start at or after a multiple
// of `length`. Fewer than two parts (or a failed read) give an empty plan.
ChunkPlan planChunks(SharedReads& reads, std::uint64_t size, std::uint64_t length,
                     LineEnds lineEnds);

// Whether `offset` (above 0) is still the start of a line.
bool isLineStart(SharedReads& reads, std::uint64_t offset, LineEnds lineEnds);

}  // namespace pairplot
