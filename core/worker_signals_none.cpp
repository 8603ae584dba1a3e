// Hosts without POSIX signals: a console's Ctrl-C or a closed window reaches
// the program through a handler of its own thread, never through a pool
// thread's mask, so there is nothing to keep away.
#include "core/worker_signals.hpp"

namespace pairplot {

void keepOutsideSignalsFromThisThread() {}

}  // namespace pairplot
