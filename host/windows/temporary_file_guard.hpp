#pragma once
// The Windows counterpart of the POSIX room's temporary name guard: while a
// temporary output file has its name, an interrupt that ends the process
// (Ctrl-C, Ctrl-Break, at the console or in the window) removes it first,
// so that no NAME.PID-N.tmp is left beside the output. Windows ends such a
// process at once (TerminateProcess, interrupt.hpp), so the file is removed
// before: the guard's console handler, which runs before those registered
// earlier, marks it for deletion, and interruptRun does the same for the
// window's Ctrl-C. The file is opened with FILE_SHARE_DELETE, so that the
// mark is taken while it is open; Windows deletes it when the ending
// process's handles close.
#include <string>

namespace pairplot {

class TemporaryFileGuard {
 public:
  TemporaryFileGuard();
  ~TemporaryFileGuard();
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

  // The file of this path, about to be made, goes if the process is
  // interrupted. A path too long for the guard's room is not guarded.
  void arm(const std::wstring& path);
  // The file has been renamed or removed: an interrupt no longer touches it.
  void disarm();
};

// Removes the file a guard holds, if any; from any thread, once the
// interrupt has come.
void removeGuardedTemporaryFile();

}  // namespace pairplot
