#include "data/chunk_plan.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "data/chunk_view.hpp"

namespace pairplot {

namespace {

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t lineFeed = 10;

// The first line start after a line end at `from` or later, looked for in
// the window that follows; none when the window has no line end. A line feed
// ends a line wherever it is one: a lone one, and one after a carriage return
// before `from`, both end the line that holds them.
std::optional<std::uint64_t> lineStartFrom(SharedReads& reads, std::uint64_t from,
                                           std::vector<std::uint8_t>& window, LineEnds lineEnds) {
  std::size_t delivered = 0;
  if (!reads.readAt(from, window, delivered).ok()) return std::nullopt;
  const auto end = window.begin() + static_cast<std::ptrdiff_t>(delivered);
  const auto found = lineEnds == LineEnds::any
                         ? std::find_if(window.begin(), end,
                                        [](std::uint8_t byte) {
                                          return byte == carriageReturn || byte == lineFeed;
                                        })
                         : std::find(window.begin(), end, carriageReturn);
  if (found == end) return std::nullopt;
  const auto at = static_cast<std::uint64_t>(found - window.begin());
  if (*found == lineFeed) return from + at + 1;
  // The line feed after the carriage return may be the window's first byte
  // past its end; one more byte is then read.
  std::uint8_t next = 0;
  if (found + 1 < end) {
    next = found[1];
  } else {
    std::array<std::uint8_t, 1> byte{};
    std::size_t one = 0;
    if (!reads.readAt(from + at + 1, byte, one).ok()) return std::nullopt;
    if (one == 1) next = byte[0];
  }
  return from + at + (next == lineFeed ? 2 : 1);
}

}  // namespace

std::uint64_t ChunkPlan::endOf(std::size_t part) const {
  return isLast(part) ? ChunkView::toFileEnd : starts[part + 1];
}

ChunkPlan planChunks(SharedReads& reads, std::uint64_t size, std::uint64_t length,
                     LineEnds lineEnds) {
  ChunkPlan plan;
  plan.lineEnds = lineEnds;
  if (length == 0) return plan;
  std::vector<std::uint8_t> window(cutSearchLength);
  plan.starts.push_back(0);
  for (std::uint64_t aim = length; aim < size; aim += length) {
    if (aim <= plan.starts.back()) continue;  // the last cut went past this one's place
    // From two bytes before `aim`: the cut falls right at it when a line end
    // (CR, CR LF or a lone LF) is just before it.
    const std::optional<std::uint64_t> cut =
        lineStartFrom(reads, aim - std::min<std::uint64_t>(aim, 2), window, lineEnds);
    if (!cut) break;
    if (*cut >= size) break;
    if (*cut <= plan.starts.back()) continue;
    plan.starts.push_back(*cut);
  }
  if (plan.starts.size() < 2) plan.starts.clear();
  return plan;
}

bool isLineStart(SharedReads& reads, std::uint64_t offset, LineEnds lineEnds) {
  // Offset 0 starts the file, not a line after a line end: there is no byte
  // before it to look at.
  PAIRPLOT_CHECK(offset > 0);
  // The two bytes before the offset and the one at it.
  std::array<std::uint8_t, 3> bytes{};
  const std::uint64_t from = offset >= 2 ? offset - 2 : 0;
  const std::size_t before = static_cast<std::size_t>(offset - from);
  std::size_t delivered = 0;
  if (!reads.readAt(from, bytes, delivered).ok() || delivered < before) return false;
  const std::uint8_t last = bytes[before - 1];
  const bool atEnd = delivered == before;
  if (last == carriageReturn) return atEnd || bytes[before] != lineFeed;
  if (last == lineFeed && lineEnds == LineEnds::any) return true;
  return last == lineFeed && before == 2 && bytes[0] == carriageReturn;
}

}  // namespace pairplot
