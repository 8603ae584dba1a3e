#pragma once
// The signals whose default action ends the process (some with a core dump),
// apart from the faults a crash raises: whoever must tidy up before the
// process goes (the terminal given back, a temporary file removed) catches
// these, tidies up, and raises the signal again with its default action, so
// that the parent sees the process ended by that signal (status 128 + N).
#include <array>
#include <csignal>

namespace pairplot {

inline constexpr std::array<int, 17> fixedEndingSignals{
    SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,  SIGVTALRM,
    SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSYS,  SIGTRAP, SIGSTKFLT};

// The signals a crash raises (a fault, an abort), which also end the process
// by default, and which may as well be sent from outside (kill -SEGV, a
// watchdog's SIGABRT). A handler tells the two apart by the signal's
// si_code: a signal sent has one of 0 or less, a fault one above 0, and a
// fault happens again once its handler returns.
inline constexpr std::array<int, 5> faultSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Calls `visit` with each ending signal: the fixed ones, then the real-time
// signals the C library leaves to programs (their numbers are known only at
// run time, as the library keeps the first few for its threads).
template <typename Visit>
void forEachEndingSignal(Visit&& visit) {
  for (const int signal : fixedEndingSignals) visit(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) visit(signal);
}

// One more than the highest signal number, for tables indexed by signal.
inline constexpr int signalTableSize = NSIG;

}  // namespace pairplot
