#pragma once
// The lines the host adds on standard error after the run, once the display
// is given back: where in the file the trouble is (the DOS screens never
// say), and at most one hint when the file shows a sign that it cannot be
// read as its user meant. Each starts "pairplot: " and names the file as the
// user typed it. A run without trouble and a file without signs get none.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/hint_words.hpp"
#include "data/extent_scan.hpp"
#include "data/line_facts.hpp"
#include "driver/run_sequence.hpp"
#include "host/files/host_files.hpp"
#include "host/files/standard_input.hpp"

namespace pairplot {

// Keeps what each pass tells its observer.
class PassFacts : public PassObserver {
 public:
  void passEnded(DataPass pass, const LineFacts& facts) override {
    (pass == DataPass::extentScan ? scan : plot) = facts;
  }
  std::optional<LineFacts> scan;
  std::optional<LineFacts> plot;
};

struct RunFacts {
  std::string_view fileName;  // as typed: the command tail
  RunOutcome outcome = RunOutcome::complete;
  std::uint8_t errorNumber = 0;
  // An error left pending when the run ended, which the screens never show.
  std::uint8_t pendingError = 0;
  Extents extents{};
  const PassFacts* passes = nullptr;
  LineEnds lineEnds = LineEnds::dos;  // which bytes ended the lines
  // Whether a name opens a file, as the program would open it; without it,
  // no hint depends on the files around.
  std::function<bool(std::string_view)> fileExists;
  NoteWords words = NoteWords::program;  // whose words the hint is in
};

// How many lines held no pair, the first line holding a number that could
// not be stored (or an overflow the drawing passed over), and the line that
// stopped the run or the reason the data span no area.
std::vector<std::string> troubleLines(const RunFacts& run);

// The one hint for the file named, if it shows a sign: a name with * or ?,
// a name of several words each naming a file, a pipe that could not be
// kept, a directory, a file that cannot be opened (with the host's reason),
// UTF-16 text, a UTF-8 byte-order mark, line ends of a line feed alone, a
// heading on the first line, no line at all. Where lone line feeds end lines,
// line feeds are no sign. Where the data came as a
// stream, the commands it offers are pipelines. In the words run.words names
// (hint_words.hpp).
std::optional<std::string> fileHint(const RunFacts& run, const HostDosFiles::OpenFacts& opened);

// After the usage screen for want of a name: the line that says how to plot
// what standard input holds, when it is a pipe or a file.
std::optional<std::string> unnamedInputLine(StandardInputKind standardInput,
                                            NoteWords words = NoteWords::program);

}  // namespace pairplot
