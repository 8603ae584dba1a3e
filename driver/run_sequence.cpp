/*
 * Takes one run from the command tail to an exit status: a scan of the data file for its extents,
 * a second pass that plots it, then the display given back. Errors travel as exceptions: a
 * RaisedError goes to the screen of the trap armed at that moment or to the standard report, and
 * these finish by throwing RunEnded, which run catches. The outcome is noted along the way and
 * turned into the status at the very end.
 */
#include "driver/run_sequence.hpp"

#include <string>

#include "driver/command_line.hpp"
#include "driver/threaded_passes.hpp"
#include "graph/plot_rendering.hpp"

namespace pairplot {

namespace {
// Leaves the run; unwinds to Program::run.
struct RunEnded {};
}  // namespace

int exitStatusFor(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::complete:
    case RunOutcome::usageAsked:
      return 0;
    case RunOutcome::badFormat:
    case RunOutcome::errorReport:
      return 1;
    case RunOutcome::usageForEmptyTail:
    case RunOutcome::notFound:
      return 2;
  }
  return 1;
}

// Members start in the header's order, so errors_ and console_ stand before the members built on
// them, and route_ before scan_.
Program::Program(Pc& pc, PassObserver& passObserver, const PassThreads& threads)
    : pc_(&pc),
      passObserver_(&passObserver),
      console_(pc.video),
      file_(pc.files, pc.keyboard, errors_, pc.lineEnds),
      surface_(pc.video, console_, errors_, pc.environment),
      route_(pairRouteFor(pc.processor)),
      scan_(file_, console_, errors_, route_),
      threadSettings_(threads) {}

// Defined here, where ThreadedPasses is a complete type, as the unique_ptr to it needs.
Program::~Program() = default;

int Program::run() {
  console_.openConsole();
  try {
    try {
      runSequence();
      finishRun();
    } catch (const RaisedError& raised) {
      // First the pass hands over its facts; both calls below leave by an exception.
      passStopped();
      if (!raised.toHandler) reportError();
      runHandler();
    }
  } catch (const RaisedError&) {
    // An error inside a handler never re-enters one.
    try {
      reportError();
    } catch (const RunEnded&) {
    }
  } catch (const RunEnded&) {
  }
  return exitStatusFor(outcome_);
}

void Program::startRun() {
  errors_ = ErrorState{};
  currentPair_ = DataPair{};
  extents_ = Extents{};
  outcome_ = RunOutcome::complete;
  scanFacts_ = LineFacts{};
  plotFacts_ = LineFacts{};
  passRunning_.reset();
  threads_.reset();
  passReport_ = PassReport{};
}

// The report is copied before the object goes. A second call does nothing, so finishRun may follow
// runSequence's own call.
void Program::endThreads() {
  if (!threads_) return;
  passReport_ = threads_->report();
  threads_.reset();
}

void Program::passEnded(DataPass pass) {
  // Cleared before the observer is called, so a pass cannot be handed over twice.
  passRunning_.reset();
  passObserver_->passEnded(pass, pass == DataPass::extentScan ? scanFacts_ : plotFacts_);
}

void Program::passStopped() {
  if (!passRunning_) return;
  LineFacts& facts = *passRunning_ == DataPass::extentScan ? scanFacts_ : plotFacts_;
  // The line readLine gave up on as too long: the pass itself never saw it.
  if (const Text start = file_.lineTooLong(); !start.empty()) {
    facts.noteFault(LineFault::tooLong, start);
  }
  passEnded(*passRunning_);
}

void Program::runSequence() {
  startRun();
  const Text tail = commandTail(pc_->segment);
  if (needsUsage(errors_, tail)) {
    outcome_ = tail.empty() ? RunOutcome::usageForEmptyTail : RunOutcome::usageAsked;
    showUsage(console_);
    return;
  }
  // Armed for the opening alone: an error in the first pass finds no trap and gets the standard
  // report.
  armTrap(TrapHandler::notFoundHandler);
  file_.openDataFile(tail);
  disarmTrap();
  passRunning_ = DataPass::extentScan;
  scan_.startScan(extents_);
  if (threadSettings_.parallel()) {
    // While the threads read, the display may look after itself, as it does
    // between the blocks of a file read in turn.
    threads_ = std::make_unique<ThreadedPasses>(threadSettings_, route_,
                                                [this] { pc_->video.announceBusy(); });
    threads_->scanAhead(file_, errors_, extents_, currentPair_, scan_, scanFacts_);
  }
  // Goes on from the line where scanAhead left the file, or reads the whole of it when no threads
  // ran.
  scan_.scanRest(extents_, currentPair_, scanFacts_);
  passEnded(DataPass::extentScan);
  file_.closeAllFiles();
  surface_.setDisplayMode(12);
  armTrap(TrapHandler::badFormatHandler);
  passRunning_ = DataPass::plotting;
  const ExtendedReal markerRadius = startPlot(surface_, file_, tail, extents_);
  bool firstPoint = true;
  if (threads_) {
    threads_->drawAhead(surface_, file_, extents_, markerRadius, currentPair_, firstPoint,
                        plotFacts_);
  }
  endThreads();
  plotRest(surface_, file_, markerRadius, currentPair_, firstPoint, plotFacts_, route_);
  endPlot(surface_, file_);
  passEnded(DataPass::plotting);
}

void Program::armTrap(TrapHandler handler) { errors_.trapHandler = handler; }

void Program::disarmTrap() {
  errors_.trapHandler = TrapHandler::none;
  if (errors_.handling) reportError();
}

// The handlers do not return, so no case runs into the next; without a trap the standard report
// follows.
void Program::runHandler() {
  switch (errors_.trapHandler) {
    case TrapHandler::notFoundHandler:
      notFoundHandler();
    case TrapHandler::badFormatHandler:
      badFormatHandler();
    case TrapHandler::none:
      break;
  }
  reportError();
}

void Program::notFoundHandler() {
  outcome_ = RunOutcome::notFound;
  console_.printLine(programTitle);
  console_.printLine("");
  console_.printLine("Error - File not found");
  endRun();
}

void Program::badFormatHandler() {
  outcome_ = RunOutcome::badFormat;
  // Plotting ran in mode 12; the lines below need the text mode back.
  surface_.setDisplayMode(0);
  console_.printLine(programTitle);
  console_.printLine("");
  console_.printLine("Error - File format is invalid");
  console_.printLine("Type PAIRPLT /? for more information");
  endRun();
}

void Program::restoreDisplay() {
  console_.showCursor();
  pc_->video.setCursorShape(console_.screen().startCursorShape);
  if (console_.screen().currentMode != console_.screen().startMode) {
    pc_->video.setMode(console_.screen().startMode);
    console_.startModeRestored();
  }
}

void Program::reportError() {
  outcome_ = RunOutcome::errorReport;
  // Comes before any printing, so that the report appears in the mode the run started in.
  restoreDisplay();
  console_.screen().attribute = normalAttribute;
  console_.endLine();
  std::string report = "Error " + std::to_string(errors_.errorNumber);
  // Error 5 at position 1234 reads "Error 5 at pgm-ctr: 1234", at position 0 just "Error 5".
  if (errors_.codePosition != 0) {
    report += " at pgm-ctr: " + std::to_string(errors_.codePosition);
  }
  console_.printText(report);
  endRun();
}

void Program::finishRun() {
  // The threads read through the file's shared reads, so they end before it closes.
  endThreads();
  try {
    file_.closeAllFiles();
  } catch (const RaisedError&) {
    // A failure to close is ignored at the end.
  }
  restoreDisplay();
}

void Program::endRun() {
  finishRun();
  throw RunEnded{};
}

}  // namespace pairplot
