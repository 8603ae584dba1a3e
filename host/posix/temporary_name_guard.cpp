#include "host/posix/temporary_name_guard.hpp"

#include <limits.h>
#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/ending_signals.hpp"

namespace pairplot {

namespace {

// What a handler can reach. Signals are process-wide, so this state is
// necessarily shared; one guard at a time fills it and clears it.
struct PendingName {
  std::array<char, PATH_MAX> path{};
  std::atomic<bool> armed{false};
  std::array<struct sigaction, signalTableSize> previous{};
  std::array<bool, signalTableSize> installed{};
};
PendingName pending;

bool isFault(int signal) {
  for (const int fault : faultSignals) {
    if (fault == signal) return true;
  }
  return false;
}

// The name goes first, for every signal, sent or raised by a fault. Then
// the action found before takes over: a signal sent is raised again, and
// runs that action at once, as it is unblocked here (it is blocked while
// its handler runs); a fault happens again as this handler returns, and
// meets that action there.
void onEndingSignal(int signal, siginfo_t* info, void* /*context*/) {
  const int savedErrno = errno;
  if (pending.armed.exchange(false)) ::unlink(pending.path.data());
  const auto index = static_cast<std::size_t>(signal);
  struct sigaction ours {};
  ::sigaction(signal, &pending.previous[index], &ours);
  const bool sent = info == nullptr || info->si_code <= 0;
  if (sent || !isFault(signal)) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // A previous handler that returned: the process goes on, still guarded.
    ::sigaction(signal, &ours, nullptr);
  }
  errno = savedErrno;
}

void installHandler(int signal) {
  const auto index = static_cast<std::size_t>(signal);
  struct sigaction old {};
  if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  pending.previous[index] = old;
  struct sigaction action {};
  action.sa_sigaction = onEndingSignal;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  if (::sigaction(signal, &action, nullptr) == 0) pending.installed[index] = true;
}

// Every signal that ends the process, those of a crash too.
template <typename Visit>
void forEachGuardedSignal(Visit&& visit) {
  forEachEndingSignal(visit);
  for (const int signal : faultSignals) visit(signal);
}

// The ending signals blocked in this thread while a name is created and
// armed, so that none comes between the two here.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    forEachGuardedSignal([&set](int signal) { sigaddset(&set, signal); });
    ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  ~EndingSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace

TemporaryNameGuard::TemporaryNameGuard() { forEachGuardedSignal(installHandler); }

TemporaryNameGuard::~TemporaryNameGuard() {
  disarm();
  forEachGuardedSignal([](int signal) {
    const auto index = static_cast<std::size_t>(signal);
    if (!pending.installed[index]) return;
    ::sigaction(signal, &pending.previous[index], nullptr);
    pending.installed[index] = false;
  });
}

int TemporaryNameGuard::create(std::string& pattern) {
  if (pattern.size() >= pending.path.size()) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const EndingSignalsBlocked blocked;
  std::memcpy(pending.path.data(), pattern.c_str(), pattern.size() + 1);
  const int fd = ::mkstemp(pending.path.data());
  if (fd < 0) return -1;
  pattern = pending.path.data();
  pending.armed = true;
  return fd;
}

void TemporaryNameGuard::disarm() { pending.armed = false; }

}  // namespace pairplot
