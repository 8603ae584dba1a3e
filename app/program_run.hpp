#pragma once
// The run, wired once for every host: the stand-in PC built on the host's
// display, keys and DOS files, the program run on it, and what the run
// leaves: its exit status and outcome, the text screen it ended with and the
// lines the host adds after it (run_notes.hpp). Each entry point (the
// process, the page) gives only what is its host's own.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/hint_words.hpp"
#include "app/run_notes.hpp"
#include "data/pass_threads.hpp"
#include "driver/run_sequence.hpp"
#include "host/files/host_files.hpp"
#include "host/files/standard_input.hpp"
#include "host/presenter.hpp"
#include "platform/dos_files.hpp"
#include "platform/environment.hpp"
#include "platform/line_ends.hpp"
#include "platform/pc.hpp"
#include "platform/processor_features.hpp"
#include "platform/program_segment.hpp"

namespace pairplot {

struct RunHost {
  // Shows the PC and gives its keys; given back once the program has ended.
  Presenter& display;
  DosFiles& files;
  // What the last open of `files` found, asked once the run is over.
  std::function<HostDosFiles::OpenFacts()> lastOpen;
  Environment environment;
  ProgramSegment segment;
  ProcessorFeatures processor{};
  LineEnds lineEnds = LineEnds::dos;
  PassThreads threads{};
  // Whether a name opens a file, as the program would open it; unset where
  // no file but the one named can be there.
  std::function<bool(std::string_view)> fileExists{};
  // What standard input is, for the line after the usage screen given for
  // want of a name; unset where the host has none.
  std::function<StandardInputKind()> standardInput{};
  // Called once the display watches the PC, before the program starts: the
  // host's own watchers of the PC.
  std::function<void(Pc&)> watch{};
  // Called once the display is given back, with the text screen the run
  // ended with, before the lines after the run are made: the host's own
  // outputs, whose files those lines may find.
  std::function<void(const std::string& screen)> givenBack{};
  // Whose words the lines after the run are in: the page names what it
  // offers, never a shell command or a setting.
  NoteWords words = NoteWords::program;
};

struct RunEnd {
  int status = 0;
  RunOutcome outcome = RunOutcome::complete;
  // The text screen once the display was given back, as a screen file has it.
  std::string screen;
  // The lines after the run, each without its line end, in the host's words;
  // and in the program's, which differ from them only in the hint.
  std::vector<std::string> notes;
  std::vector<std::string> programNotes;
};

RunEnd runProgram(RunHost host);

// One run of the program on a stand-in PC of its own, built as runProgram
// builds its PC, on the keys given and the host's display start, DOS files
// and settings. runProgram makes one and shows it; a followed run
// (follow_run.hpp) makes more, some of them out of sight.
class ProgramRun {
 public:
  ProgramRun(const RunHost& host, KeySource& keys);
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  Pc& pc() { return pc_; }
  // Runs the program from its start to its end: the exit status.
  int run() { return program_.run(); }
  RunOutcome outcome() const { return program_.outcome(); }
  // The lines after the run, from what the last open of the host's files
  // found when asked.
  std::vector<std::string> notes(NoteWords words = NoteWords::program) const;

 private:
  const RunHost* host_;
  std::string tail_;  // as typed, before it moved into the PC
  Pc pc_;
  PassFacts passes_;
  Program program_;
};

// The end of a run that `shown` showed and that ended with `status`: the
// display given back, the text screen, the host's outputs and the lines
// after the run, which are those of `noted` (the run whose result is the
// one shown at the end).
RunEnd giveBack(RunHost& host, ProgramRun& shown, int status, const ProgramRun& noted);

// The name as typed: the tail without the blanks the program skips before
// it, and before the program upper-cases it. The lines after the run name
// the file so.
std::string_view typedName(std::string_view tail);

}  // namespace pairplot
