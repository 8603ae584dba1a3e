/*
 * Words the lines a user reads after a run, from its outcome, the facts its scan and plot passes
 * left and what the last open found. troubleLines tells what went wrong in the data: lines without
 * a pair, then a number not stored, then the fault that ended the run. fileHint adds at most one
 * hint, looked for in the name, the open, the bytes and the lines, in that order. The helpers
 * return an empty optional or an empty text when they have nothing to say, and the callers then
 * leave the line out.
 */
#include "app/run_notes.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/shortest_text.hpp"
#include "app/shown_text.hpp"

namespace pairplot {

namespace {

std::string prefix(const RunFacts& run) { return "pairplot: " + shownName(run.fileName) + ": "; }

std::string shortest(float value) { return shortestText(value); }

std::string quoted(const LineQuote& quote) { return quotedLine(quote.text(), quote.cut); }

std::string linesWithoutPair(const RunFacts& run, const LineFacts& scan) {
  const std::string count = std::to_string(scan.linesWithoutPair);
  const std::string first = std::to_string(scan.firstLineWithoutPair);
  const std::string text = quoted(scan.firstLineWithoutPairText);
  if (scan.linesWithoutPair == 1) {
    return prefix(run) + "line " + first + " holds no pair (\"Error in data\"): " + text;
  }
  return prefix(run) + count + " lines hold no pair (\"Error in data\"); the first is line " +
         first + ": " + text;
}

// A number beyond the single range is not stored, which no screen says:
// the coordinate keeps the value it had, and the pair is drawn with that.
std::optional<std::string> unstoredNumberLine(const RunFacts& run) {
  const LineFacts* scan = run.passes->scan ? &*run.passes->scan : nullptr;
  // Line numbers count from 1, so 0 means that no line left an error pending. This is told
  // whatever the outcome, but only a complete run drew the pair, hence the clause added at the
  // end.
  if (scan != nullptr && scan->firstLineLeavingPending != 0) {
    return prefix(run) + "line " + std::to_string(scan->firstLineLeavingPending) +
           ": a number beyond the single-precision range (3.4e38) could not be stored: " +
           quoted(scan->firstLineLeavingPendingText) +
           "; its coordinate kept the value it had before that line" +
           (run.outcome == RunOutcome::complete ? ", and the pair was drawn with it" : "");
  }
  // Reached only when the scan blamed no line, so an error still pending after a complete run is
  // put down to the scaling.
  if (run.outcome != RunOutcome::complete || run.pendingError == 0) return std::nullopt;
  return prefix(run) +
         "the data span so small a range that scaling it to the screen overflowed; the picture "
         "is what the arithmetic left";
}

std::string faultReason(LineFault fault) {
  switch (fault) {
    case LineFault::tooLong:
      return "longer than 2030 bytes";
    case LineFault::noNumberAfterSeparator:
      return "a separator with no number after it";
    case LineFault::none:
      break;
  }
  return "";
}

// Why the window had no area, from the extents that made it.
std::string noAreaReason(const RunFacts& run) {
  const Extents& e = run.extents;
  const LineFacts* scan = run.passes->scan ? &*run.passes->scan : nullptr;
  // Every line read was without a pair, as with 5 of 5. This is tested before the extents, which
  // then come from no pair and would be quoted as if they were data. The test for more than 0
  // lines keeps an empty file, 0 of 0, out.
  if (scan != nullptr && scan->lineNumber > 0 && scan->linesWithoutPair == scan->lineNumber) {
    return "no line holds a pair, so the data span no area";
  }
  // An exact comparison: a single pair 2,5 makes both ranges flat, while pairs 2,5 and 2,9 make
  // only x flat.
  const bool flatX = e.xMin == e.xMax, flatY = e.yMin == e.yMax;
  if (flatX && flatY) {
    return "the data span no area: every x is " + shortest(e.xMin) + " and every y is " +
           shortest(e.yMin);
  }
  if (flatX) return "the data span no area: every x is " + shortest(e.xMin);
  if (flatY) return "the data span no area: every y is " + shortest(e.yMin);
  return "";
}

// After the format screen: the line that stopped the drawing, or why the
// drawing could not start.
std::optional<std::string> formatScreenLine(const RunFacts& run) {
  const LineFacts* plot = run.passes->plot ? &*run.passes->plot : nullptr;
  if (plot == nullptr || plot->reachedEnd) return std::nullopt;
  // The drawing stopped before it read a line, so there is no line to name and the extents must
  // give the reason; when they give none, no line is made.
  if (plot->lineNumber == 0) {
    const std::string reason = noAreaReason(run);
    if (reason.empty()) return std::nullopt;
    return prefix(run) + reason;
  }
  std::string line = prefix(run) + "line " + std::to_string(plot->lineNumber) + ": ";
  if (plot->fault == LineFault::none) {
    return line + "Error " + std::to_string(run.errorNumber) + " arose here";
  }
  return line + faultReason(plot->fault) + ": " + quoted(plot->faultText);
}

// After the standard error report: the line of the first pass at which the
// error arose, when one did.
std::optional<std::string> errorReportLine(const RunFacts& run) {
  const LineFacts* scan = run.passes->scan ? &*run.passes->scan : nullptr;
  if (scan == nullptr || scan->reachedEnd || scan->lineNumber == 0) return std::nullopt;
  std::string line = prefix(run) + "Error " + std::to_string(run.errorNumber) + " arose at line " +
                     std::to_string(scan->lineNumber);
  if (scan->fault != LineFault::none) {
    line += ", " + faultReason(scan->fault) + ": " + quoted(scan->faultText);
  }
  return line;
}

// A name with a wildcard, other than the plain ways of asking for the usage
// screen ("?", "/?", "-?").
bool namesAWildcard(std::string_view name) {
  if (name.find_first_of("*?") == std::string_view::npos) return false;
  // "/?" is made only of the characters listed and is a plain request for usage; "A?.DAT" and
  // "*.DAT" hold others and count as wildcards.
  return name.find_first_not_of("?/- ") != std::string_view::npos;
}

// A name not found that holds blanks where its words, taken apart, each
// name a file: several names given, as to a tool that takes a list.
bool wordsNameFiles(const RunFacts& run) {
  if (run.outcome != RunOutcome::notFound || !run.fileExists) return false;
  std::size_t words = 0;
  for (std::size_t at = run.fileName.find_first_not_of(' '); at != std::string_view::npos;) {
    // For the last word find gives npos, which min turns into the size; the search from there then
    // finds nothing and ends the loop. "a.dat b.dat" is tried as 5 characters from 0 and 5 from 6.
    // One word that opens no file is enough to drop the hint.
    const std::size_t end = std::min(run.fileName.find(' ', at), run.fileName.size());
    if (!run.fileExists(run.fileName.substr(at, end - at))) return false;
    ++words;
    at = run.fileName.find_first_not_of(' ', end);
  }
  return words > 1;
}

// A hint, and the facts its words name.
struct FoundHint {
  Hint hint;
  HintFacts facts;
};

FoundHint found(Hint hint, const RunFacts& run, const HostDosFiles::OpenFacts& opened,
                std::string reason = {}) {
  return {hint, {shownName(run.fileName), opened.stream, std::move(reason)}};
}

std::optional<FoundHint> hintOfTheName(const RunFacts& run, const HostDosFiles::OpenFacts& opened) {
  if (wordsNameFiles(run)) return found(Hint::oneNameOfSeveralWords, run, opened);
  if (!namesAWildcard(run.fileName)) return std::nullopt;
  if (run.outcome == RunOutcome::usageAsked) return found(Hint::questionMarkInName, run, opened);
  if (run.outcome != RunOutcome::notFound) return std::nullopt;
  return found(Hint::starInName, run, opened);
}

std::optional<FoundHint> hintOfTheOpen(const RunFacts& run, const HostDosFiles::OpenFacts& opened) {
  if (!opened.spoolFailure.empty()) {
    return found(Hint::pipeNotKept, run, opened, opened.spoolFailure);
  }
  if (opened.directory) return found(Hint::directory, run, opened);
  // A name that does not exist gives no hint: the not-found screen says it all.
  if (opened.hostError == 0 || opened.hostError == ENOENT || opened.hostError == ENOTDIR) {
    return std::nullopt;
  }
  return found(Hint::cannotOpen, run, opened, std::strerror(opened.hostError));
}

std::optional<FoundHint> hintOfTheBytes(const RunFacts& run,
                                        const HostDosFiles::OpenFacts& opened) {
  if (!opened.signs) return std::nullopt;
  const FileSigns& signs = *opened.signs;
  if (signs.utf16) return found(Hint::utf16, run, opened);
  if (signs.utf8ByteOrderMark) return found(Hint::byteOrderMark, run, opened);
  // Tested last, so a file with a byte order mark and bare line feeds gets the hint on the mark.
  // Under LineEnds::any this sign gives no hint.
  if (signs.lineFeedsOnly && run.lineEnds == LineEnds::dos) {
    return found(Hint::lineFeedsAlone, run, opened);
  }
  return std::nullopt;
}

// Plain ranges do not depend on the locale and, unlike std::isalpha, are defined for a negative
// char.
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The drawing stopped at the first line, a word and a separator with no
// number after it: a heading such as "x,y" or "Time Value".
bool stoppedAtAHeading(const RunFacts& run) {
  const LineFacts* plot = run.passes->plot ? &*run.passes->plot : nullptr;
  if (run.outcome != RunOutcome::badFormat || plot == nullptr) return false;
  if (plot->lineNumber != 1 || plot->fault != LineFault::noNumberAfterSeparator) return false;
  const Text line = plot->faultText.text();
  const std::size_t start = line.find_first_not_of(" \t");
  // The test for npos comes first, as a line of blanks and tabs has no character to index. "x,y"
  // starts with a letter and passes; a line that starts with a digit or a quotation mark does not.
  return start != Text::npos && isAsciiLetter(line[start]);
}

std::optional<FoundHint> hintOfTheLines(const RunFacts& run,
                                        const HostDosFiles::OpenFacts& opened) {
  // fileHint can be called without passes, so they are tested here, before stoppedAtAHeading reads
  // through the pointer.
  if (run.passes == nullptr) return std::nullopt;
  if (stoppedAtAHeading(run)) return found(Hint::heading, run, opened);
  const LineFacts* scan = run.passes->scan ? &*run.passes->scan : nullptr;
  if (run.outcome == RunOutcome::complete && scan != nullptr && scan->reachedEnd &&
      scan->lineNumber == 0) {
    return found(Hint::noData, run, opened);
  }
  return std::nullopt;
}

// The order decides which hint is given when several fit: a UTF-16 file whose first line also
// looks like a heading gets the UTF-16 hint, not the one on headings.
std::optional<FoundHint> hintFor(const RunFacts& run, const HostDosFiles::OpenFacts& opened) {
  if (auto hint = hintOfTheName(run, opened)) return hint;
  if (auto hint = hintOfTheOpen(run, opened)) return hint;
  if (auto hint = hintOfTheBytes(run, opened)) return hint;
  return hintOfTheLines(run, opened);
}

}  // namespace

std::vector<std::string> troubleLines(const RunFacts& run) {
  std::vector<std::string> lines;
  // The helpers below read through passes without a test of their own, so this return must stay
  // ahead of them.
  if (run.passes == nullptr) return lines;
  if (run.passes->scan && run.passes->scan->linesWithoutPair > 0) {
    lines.push_back(linesWithoutPair(run, *run.passes->scan));
  }
  if (auto unstored = unstoredNumberLine(run)) lines.push_back(*unstored);
  std::optional<std::string> fault;
  // The two outcomes exclude each other, so at most one fault line follows the lines above. The
  // format screen is explained from the plot pass, the error report from the scan.
  if (run.outcome == RunOutcome::badFormat) fault = formatScreenLine(run);
  if (run.outcome == RunOutcome::errorReport) fault = errorReportLine(run);
  if (fault) lines.push_back(*fault);
  return lines;
}

std::optional<std::string> fileHint(const RunFacts& run, const HostDosFiles::OpenFacts& opened) {
  const std::optional<FoundHint> hint = hintFor(run, opened);
  if (!hint) return std::nullopt;
  return hintLine(hint->hint, hint->facts, run.words);
}

std::optional<std::string> unnamedInputLine(StandardInputKind standardInput, NoteWords words) {
  // Only a pipe or a file suggests data sent in without a name; other kinds of input give no line.
  if (standardInput != StandardInputKind::pipe && standardInput != StandardInputKind::file) {
    return std::nullopt;
  }
  return hintLine(Hint::standardInputUnnamed, {}, words);
}

}  // namespace pairplot
