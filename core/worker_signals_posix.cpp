// Blocks the signals sent from outside in the calling thread. The faults a
// thread raises by itself (a bad address, a bad instruction, a division by
// zero, an abort) stay unblocked: blocked, they would not end the process as
// they must.
#include <signal.h>

#include <initializer_list>

#include "core/worker_signals.hpp"

namespace pairplot {

void keepOutsideSignalsFromThisThread() {
  sigset_t set;
  sigfillset(&set);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
    sigdelset(&set, fault);
  }
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace pairplot
