#pragma once
// What a pass over the data file learned about where its lines go wrong, and
// the interface through which the passes hand it on. The DOS screens never
// say which line is at fault; whoever shows the run to a person (the host)
// can, from these facts. The passes only count and note: they know nothing of
// who watches them or how the facts are shown.
//
// Line numbers are 1-based and counted by the pass itself: a line gets its
// number as the pass starts to read it. The normal path of a pass costs one
// increment a line; everything else is noted only on the rare lines that go
// wrong. The passes fill a LineFacts that the run owns and need no handler
// of their own: the run hands the facts to its PassObserver as each pass
// ends, and, when an error stops a pass, as the error reaches the run.
//
// A pass split into stretches of the file (run in parallel, say) fills one
// LineFacts per stretch, each counting its lines from 1, and joins them in
// file order with append(); the result is what one pass over the whole file
// would have noted, whatever the number of stretches.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/text.hpp"

namespace pairplot {

// Why a pass stopped at its line, when the pass can tell.
enum class LineFault : std::uint8_t {
  none,
  // The line is longer than the longest text (error 15 from readLine).
  tooLong,
  // The plotting pass: a separator with nothing after it that can start a
  // number (error 5 from tailFrom).
  noNumberAfterSeparator,
};

// The first bytes of a line, kept so that the line can be quoted.
struct LineQuote {
  static constexpr std::size_t keptBytes = 40;

  std::array<char, keptBytes> bytes{};
  std::uint8_t kept = 0;
  bool cut = false;  // the line went on beyond the bytes kept

  void keep(Text line);
  Text text() const { return Text(bytes.data(), kept); }
};

struct LineFacts {
  // The number of the line the pass is at. After a pass that read to the
  // end of the file it is the number of lines read; after a pass that an
  // error stopped it is the line at fault, or 0 when the error came before
  // the first line was begun (a failed open, a window of no area).
  std::uint64_t lineNumber = 0;
  // The pass read every line to the end of the file.
  bool reachedEnd = false;

  // Lines in which the first pass found no pair, and the first of them.
  std::uint64_t linesWithoutPair = 0;
  std::uint64_t firstLineWithoutPair = 0;
  LineQuote firstLineWithoutPairText;

  // The first line after which an error was pending (a number beyond the
  // single range that could not be stored), and its first bytes; 0 when
  // none was. The pass reads on, and the screens never say so.
  std::uint64_t firstLineLeavingPending = 0;
  LineQuote firstLineLeavingPendingText;

  // Why the pass stopped at lineNumber, and that line's first bytes; none
  // when the pass did not stop at a line or cannot tell why.
  LineFault fault = LineFault::none;
  LineQuote faultText;

  // Line `number` holds no pair (called on bad lines only).
  void noteLineWithoutPair(std::uint64_t number, Text line) {
    if (linesWithoutPair++ == 0) {
      firstLineWithoutPair = number;
      firstLineWithoutPairText.keep(line);
    }
  }
  // An error is pending after line `number` (called until one is noted).
  void notePendingAfter(std::uint64_t number, Text line) {
    firstLineLeavingPending = number;
    firstLineLeavingPendingText.keep(line);
  }
  // The pass stops at its line, for a reason it knows.
  void noteFault(LineFault why, Text line) {
    fault = why;
    faultText.keep(line);
  }

  // These facts, for the lines of one stretch of the file, followed by those
  // of the stretch right after it, whose line numbers count from its own
  // first line. A stretch that did not reach its end stopped the pass: what
  // follows it was never read and is left out.
  void append(const LineFacts& later);
};

// The two passes over the data file.
enum class DataPass : std::uint8_t { extentScan, plotting };

// Told once as each pass ends, whichever way: at the end of the file, or
// when an error stops it (as the error reaches the run sequence, before
// any screen is shown).
class PassObserver {
 public:
  virtual ~PassObserver() = default;
  virtual void passEnded(DataPass pass, const LineFacts& facts) = 0;
};

// An observer that ignores everything, for passes that nobody watches.
PassObserver& unwatchedPass();

}  // namespace pairplot
