/*
 * Makes one run of the program on a PC built from what the host gives, and gathers what it leaves
 * into a RunEnd. runProgram attaches the display and calls the host's watcher before the program
 * starts, so both are in place from its first step. giveBack then finishes the display before it
 * renders the text screen and words the notes.
 */
#include "app/program_run.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "app/run_notes.hpp"
#include "host/picture/screen_dump.hpp"

namespace pairplot {

namespace {

std::vector<std::string> notesAfter(const RunHost& host, const Program& program,
                                    const PassFacts& passes, std::string_view name,
                                    NoteWords words) {
  RunFacts run;
  run.words = words;
  run.fileName = name;
  run.lineEnds = host.lineEnds;
  run.outcome = program.outcome();
  run.errorNumber = program.errors().errorNumber;
  run.pendingError = program.errors().pendingError;
  run.extents = program.extents();
  run.passes = &passes;
  run.fileExists = host.fileExists;
  std::vector<std::string> lines;
  if (run.outcome == RunOutcome::usageForEmptyTail) {
    if (!host.standardInput) return lines;
    if (auto line = unnamedInputLine(host.standardInput(), words))
      lines.push_back(std::move(*line));
    return lines;
  }
  lines = troubleLines(run);
  // Unlike fileExists and standardInput, lastOpen is called without a test, so a host must set it:
  // an empty std::function throws.
  if (auto hint = fileHint(run, host.lastOpen())) lines.push_back(std::move(*hint));
  return lines;
}

// The PC told how its data file's lines end, before the program that reads
// them is made.
Pc& withLineEnds(Pc& pc, LineEnds lineEnds) {
  pc.lineEnds = lineEnds;
  return pc;
}

}  // namespace

std::string_view typedName(std::string_view tail) {
  // A tail of blanks gives npos, which min turns into the size, so substr returns an empty view
  // instead of throwing. Two blanks and A.DAT give 2, hence A.DAT.
  return tail.substr(std::min(tail.find_first_not_of(' '), tail.size()));
}

// Keeps a pointer to the host, which must outlive the run. pc_ and passes_ are declared before
// program_, which is built from them.
ProgramRun::ProgramRun(const RunHost& host, KeySource& keys)
    : host_(&host),
      tail_(host.segment.commandTail),
      pc_(host.display.displayStart(), keys, host.files, host.environment, host.segment,
          host.processor),
      program_(withLineEnds(pc_, host.lineEnds), passes_, host.threads) {}

std::vector<std::string> ProgramRun::notes(NoteWords words) const {
  return notesAfter(*host_, program_, passes_, typedName(tail_), words);
}

RunEnd giveBack(RunHost& host, ProgramRun& shown, int status, const ProgramRun& noted) {
  RunEnd end;
  end.status = status;
  host.display.finish(shown.pc().video);
  end.outcome = noted.outcome();
  end.screen = renderTextScreen(shown.pc().video);
  if (host.givenBack) host.givenBack(end.screen);
  end.notes = noted.notes(host.words);
  end.programNotes = host.words == NoteWords::program ? end.notes : noted.notes(NoteWords::program);
  return end;
}

RunEnd runProgram(RunHost host) {
  ProgramRun run(host, host.display.keys());
  host.display.attach(run.pc().video);
  if (host.watch) host.watch(run.pc());
  const int status = run.run();
  return giveBack(host, run, status, run);
}

}  // namespace pairplot
