#pragma once
// One whole run of the program on the in-memory PC, with a data file and a
// number of threads, and everything it leaves that a user or the host could
// see: the text screen, the picture while the key is awaited, the error
// state, the extents and the pair. Runs with any number of threads must
// leave the same.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.hpp"
#include "data/extent_scan.hpp"
#include "data/line_facts.hpp"
#include "data/pass_threads.hpp"
#include "driver/pass_report.hpp"
#include "platform/vga.hpp"

namespace pairplot::testing {

struct RunRecord {
  int exitStatus = -1;
  std::vector<std::string> rows;  // the text screen at the end, trailing empty rows removed
  std::optional<std::vector<std::uint8_t>> picture;  // colour indices at the key wait
  std::uint8_t errorNumber = 0;
  std::uint32_t codePosition = 0;
  std::uint8_t pendingError = 0;
  Extents extents{};
  DataPair currentPair{};
  // What each pass told its observer, if it ran.
  std::optional<LineFacts> scanFacts;
  std::optional<LineFacts> plotFacts;
  // What the threads did: all 0 when every line was read in turn.
  PassReport report;
};

// What can go differently for the threads than for the plain reads.
struct RunTroubles {
  // The file holds this from its second open on.
  std::optional<std::string> changedAtSecondOpen;
  // Shared reads that reach this offset fail with a read fault; the file's
  // reads in turn do not.
  std::optional<std::uint64_t> sharedReadsFailFrom;
};

// `threads` decides the thread count and how the file is cut; `lineEnds`
// which bytes end its lines.
RunRecord runWithThreads(const std::string& content, const PassThreads& threads,
                         const RunTroubles& troubles = {}, LineEnds lineEnds = LineEnds::dos);

// One program run once on each of the files in turn, on one stand-in PC:
// each run's record without its screen (the rows are left empty), which
// holds what the runs before it left.
std::vector<RunRecord> runOneProgramOn(const std::vector<std::string>& contents,
                                       const PassThreads& threads);

// Empty when the two runs left the same; otherwise what differs first.
std::string differenceBetween(const RunRecord& reference, const RunRecord& other);

// Cut into parts of `partLength` bytes, whatever the file's size.
inline PassThreads threadsCutting(unsigned threads, std::uint64_t partLength) {
  PassThreads settings;
  settings.threads = threads;
  settings.minimumFileSize = 0;
  settings.partLength = partLength;
  settings.bytesPerThread = 0;
  return settings;
}

}  // namespace pairplot::testing
