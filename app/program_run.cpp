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
  if (auto hint = fileHint(run, host.lastOpen())) lines.push_back(std::move(*hint));
  return lines;
}

}  // namespace

std::string_view typedName(std::string_view tail) {
  return tail.substr(std::min(tail.find_first_not_of(' '), tail.size()));
}

RunEnd runProgram(RunHost host) {
  // Kept before the segment moves into the PC.
  const std::string tail = host.segment.commandTail;
  Pc pc(host.display.displayStart(), host.display.keys(), host.files, std::move(host.environment),
        std::move(host.segment), host.processor);
  pc.lineEnds = host.lineEnds;
  host.display.attach(pc.video);
  if (host.watch) host.watch(pc);
  PassFacts passes;
  Program program(pc, passes, host.threads);
  RunEnd end;
  end.status = program.run();
  host.display.finish(pc.video);
  end.outcome = program.outcome();
  end.screen = renderTextScreen(pc.video);
  if (host.givenBack) host.givenBack(end.screen);
  end.notes = notesAfter(host, program, passes, typedName(tail), host.words);
  end.programNotes = host.words == NoteWords::program
                         ? end.notes
                         : notesAfter(host, program, passes, typedName(tail), NoteWords::program);
  return end;
}

}  // namespace pairplot
