#pragma once
// The frame of the whole run: the one fixed sequence of steps, the two error
// traps with their screens, the standard error report and the end step.
#include <memory>
#include <optional>

#include "core/console.hpp"
#include "core/errors.hpp"
#include "data/data_file.hpp"
#include "data/extent_scan.hpp"
#include "data/line_facts.hpp"
#include "data/pair_extraction.hpp"
#include "data/pass_threads.hpp"
#include "driver/pass_report.hpp"
#include "graph/graphics_surface.hpp"
#include "platform/pc.hpp"

namespace pairplot {

class ThreadedPasses;

// How a run ended. The DOS program left with status 0 every way, which told
// a script that every failure was a success; each outcome has its own here.
enum class RunOutcome {
  complete,           // the graph was drawn, a key ended it ("Error in data" or not)
  usageAsked,         // the usage screen, asked for with a "?"
  usageForEmptyTail,  // the usage screen, for want of a file name
  notFound,           // the not-found screen
  badFormat,          // the format screen
  errorReport,        // the standard error report
};

// 0 for a complete run and a usage screen asked for; 1 for the format screen
// and the standard error report; 2 for the usage screen without a file name
// and the not-found screen.
int exitStatusFor(RunOutcome outcome);

class Program {
 public:
  // The observer learns what each pass over the data file found wrong with
  // its lines. `threads` read the parts of a large data file side by side
  // in each pass; one thread reads every line in turn.
  explicit Program(Pc& pc, PassObserver& passObserver = unwatchedPass(),
                   const PassThreads& threads = {});
  Program(Pc& pc, const PassThreads& threads) : Program(pc, unwatchedPass(), threads) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program();

  // Runs the program from its start to its end and returns the exit status
  // of its outcome.
  int run();

  RunOutcome outcome() const { return outcome_; }

  const ErrorState& errors() const { return errors_; }
  const Console& console() const { return console_; }
  const Extents& extents() const { return extents_; }
  const DataPair& currentPair() const { return currentPair_; }
  // What the threads did in the last run's passes; all 0 when every line
  // was read in turn.
  const PassReport& passReport() const { return passReport_; }

 private:
  void startRun();
  void runSequence();
  void armTrap(TrapHandler handler);
  void disarmTrap();
  void runHandler();
  [[noreturn]] void notFoundHandler();
  [[noreturn]] void badFormatHandler();
  [[noreturn]] void reportError();
  // The end of every run: the threads ended, files closed, the display
  // given back.
  void finishRun();
  // The threads of the pass pair end; their report stays.
  void endThreads();
  // finishRun, then straight out of the run from wherever it stands.
  [[noreturn]] void endRun();
  void restoreDisplay();
  // The pass that ran ends: its facts go to the observer.
  void passEnded(DataPass pass);
  // An error stopped the run: if a pass was running, it ends here.
  void passStopped();

  Pc* pc_;
  PassObserver* passObserver_;
  // What each pass notes about its lines, and the pass running now. The
  // passes fill the facts as they go; the run hands them on, so that the
  // passes' loops need no handler of their own.
  LineFacts scanFacts_;
  LineFacts plotFacts_;
  std::optional<DataPass> passRunning_;
  RunOutcome outcome_ = RunOutcome::complete;
  ErrorState errors_;
  Console console_;
  DataFileAccess file_;
  DataPair currentPair_{};
  Extents extents_{};
  GraphicsSurface surface_;
  // The form of the pair route the processor allows, chosen once.
  PairRoute route_;
  ExtentScan scan_;
  PassThreads threadSettings_;
  // The threads of the pass pair now running, if the run has several; made
  // as the first pass starts and ended after the plotting pass drew ahead,
  // or as the run ends.
  std::unique_ptr<ThreadedPasses> threads_;
  PassReport passReport_;
};

}  // namespace pairplot
