#pragma once
// The signals whose default action ends a process, written out from the
// system's signal list (signal(7)) rather than taken from the program, less
// the faults a crash raises (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT),
// which the terminal tests try on their own: every one must give the
// terminal back and still end the process by that signal.
#include <csignal>
#include <vector>

namespace pairplot::testing {

// The real-time signals by their ends and one between: their numbers are
// known only at run time.
inline std::vector<int> endingSignals() {
  return {SIGHUP,  SIGINT,    SIGQUIT,   SIGTERM,  SIGUSR1,      SIGUSR2, SIGALRM,
          SIGPIPE, SIGVTALRM, SIGPROF,   SIGXCPU,  SIGXFSZ,      SIGIO,   SIGPWR,
          SIGSYS,  SIGTRAP,   SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
}

}  // namespace pairplot::testing
