// The terminal given back on POSIX: the signals. Every signal whose default
// ends the process (Ctrl-C, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, ...) and a
// crash give the settings and screen back before the process goes; Ctrl-Z
// (SIGTSTP) gives them back before the stop, and SIGCONT brings the
// program's screen and input settings again; SIGWINCH notes a resize. A
// handler interrupts the thread it runs on, and the pool's threads block
// these signals: it runs while the program's own thread stands still, so
// the two buffers are all that keeps it from a half-written one, and
// nothing need be held off while the program prepares the next.
#include "host/terminal/terminal_signals.hpp"

#include <unistd.h>

#include "host/ending_signals.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace pairplot {

namespace {

// The one terminal a handler can reach, and what the handlers keep between
// calls. Signals are process-wide, so this state is necessarily shared; the
// presenter that owns the terminal sets it up and clears it.
std::atomic<TerminalSignals*> activeTerminal{nullptr};

constexpr int highestSignal = signalTableSize;

// The actions found before ours, given back at the end and to a crash.
struct PreviousActions {
  std::array<struct sigaction, highestSignal> actions{};
  std::array<bool, highestSignal> saved{};
};
PreviousActions previous;
std::atomic<bool> continuedWhileStopped{false};

void restoreActive() {
  if (TerminalSignals* terminal = activeTerminal.load()) terminal->restoreNow();
}

void setAction(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Reads of files and writes to the terminal carry on after a resize or a
  // continue; the wait for a key notices the flags when its poll is cut short.
  action.sa_flags = (signal == SIGWINCH || signal == SIGCONT) ? SA_RESTART : 0;
  sigaction(signal, &action, nullptr);
}

void unblock(int signal) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void onTerminate(int signal) {
  restoreActive();
  setAction(signal, SIG_DFL);
  unblock(signal);
  raise(signal);
}

void onCrash(int signal, siginfo_t* info, void* /*context*/) {
  restoreActive();
  // The previous action (the sanitizer's report, or the default core dump)
  // takes over. A fault happens again when the handler returns; a signal
  // that was sent (kill, abort) is sent again.
  sigaction(signal, &previous.actions[static_cast<std::size_t>(signal)], nullptr);
  if (info == nullptr || info->si_code <= 0) {
    unblock(signal);
    raise(signal);
  }
}

void onContinue(int /*signal*/) {
  continuedWhileStopped = true;
  if (TerminalSignals* terminal = activeTerminal.load()) terminal->resumeNow();
}

void onStop(int signal) {
  restoreActive();
  continuedWhileStopped = false;
  setAction(signal, SIG_DFL);
  unblock(signal);
  raise(signal);
  // Running again. SIGCONT has brought the screen back, unless the stop did
  // not happen (an orphaned process group is not stopped).
  setAction(signal, onStop);
  if (!continuedWhileStopped) onContinue(SIGCONT);
}

void onResize(int /*signal*/) {
  if (TerminalSignals* terminal = activeTerminal.load()) terminal->noteResize();
}

#if defined(__SANITIZE_ADDRESS__)
void onSanitizerDeath() { restoreActive(); }
#endif

// Remembers the action found; false when the signal was ignored at start
// (SIGINT in a background job), which stays so.
bool keepPrevious(int signal) {
  const auto index = static_cast<std::size_t>(signal);
  struct sigaction old {};
  sigaction(signal, nullptr, &old);
  previous.actions[index] = old;
  previous.saved[index] = true;
  return old.sa_handler != SIG_IGN || signal == SIGWINCH;
}

void install(int signal, void (*handler)(int)) {
  if (keepPrevious(signal)) setAction(signal, handler);
}

void installForCrash(int signal) {
  if (!keepPrevious(signal)) return;
  struct sigaction action {};
  action.sa_sigaction = onCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  sigaction(signal, &action, nullptr);
}

}  // namespace

TerminalSignals::TerminalSignals(TerminalHandle handle, const TerminalSettings& original)
    : handle_(handle), original_(original) {
  activeTerminal = this;
  forEachEndingSignal([](int signal) { install(signal, onTerminate); });
  for (const int signal : faultSignals) installForCrash(signal);
  install(SIGTSTP, onStop);
  install(SIGCONT, onContinue);
  install(SIGWINCH, onResize);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(onSanitizerDeath);
#endif
}

TerminalSignals::~TerminalSignals() {
  for (int signal = 1; signal < highestSignal; ++signal) {
    const auto index = static_cast<std::size_t>(signal);
    if (!previous.saved[index]) continue;
    sigaction(signal, &previous.actions[index], nullptr);
    previous.saved[index] = false;
  }
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(nullptr);
#endif
  activeTerminal = nullptr;
}

std::unique_lock<std::mutex> TerminalSignals::holdHandlersOff() { return {}; }

bool TerminalSignals::takeResized() { return resized_.exchange(false); }

void TerminalSignals::restoreNow() {
  const Prepared& slot = restore_.current();
  [[maybe_unused]] const ssize_t written = ::write(handle_, slot.bytes.data(), slot.length);
  tcsetattr(handle_, TCSANOW, &original_);
}

void TerminalSignals::resumeNow() {
  const Prepared& slot = resume_.current();
  if (slot.setsInput) tcsetattr(handle_, TCSANOW, &slot.input);
  [[maybe_unused]] const ssize_t written = ::write(handle_, slot.bytes.data(), slot.length);
  resumed_ = true;
}

}  // namespace pairplot
