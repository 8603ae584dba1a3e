#pragma once
// While a temporary file of the run has a name in the file system, a signal
// that ends the process removes it first: the handler unlinks the name and
// hands the signal on to whatever action was there before (the terminal's
// restore, the sanitizer's report, or the default), so nothing the run made
// is left behind. The signals of a crash are among them, whether sent from
// outside or raised by a real fault. Signals the parent set to ignore stay
// ignored.
#include <string>

namespace pairplot {

class TemporaryNameGuard {
 public:
  TemporaryNameGuard();
  ~TemporaryNameGuard();
  TemporaryNameGuard(const TemporaryNameGuard&) = delete;
  TemporaryNameGuard& operator=(const TemporaryNameGuard&) = delete;

  // Creates a new file from `pattern` (ending in XXXXXX, as for mkstemp),
  // armed for removal; the name it got is left in `pattern`. -1 and errno
  // on failure.
  int create(std::string& pattern);
  // The file has been renamed or removed: a signal no longer touches it.
  void disarm();
};

}  // namespace pairplot
