#include "host/windows/temporary_file_guard.hpp"

#include <windows.h>

#include <array>
#include <cwchar>
#include <mutex>

namespace pairplot {

namespace {

// What the console's handler thread can reach. Console handlers are
// process-wide, so this state is necessarily shared; one guard at a time
// fills it and clears it, under its lock.
struct GuardedFile {
  std::mutex lock;
  std::array<wchar_t, 32768> path{};
  bool armed = false;
};
GuardedFile guarded;

BOOL WINAPI onInterrupt(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) removeGuardedTemporaryFile();
  // The handlers registered before this one end the process.
  return FALSE;
}

}  // namespace

TemporaryFileGuard::TemporaryFileGuard() { ::SetConsoleCtrlHandler(onInterrupt, TRUE); }

TemporaryFileGuard::~TemporaryFileGuard() {
  disarm();
  ::SetConsoleCtrlHandler(onInterrupt, FALSE);
}

void TemporaryFileGuard::arm(const std::wstring& path) {
  const std::lock_guard hold(guarded.lock);
  guarded.armed = path.size() < guarded.path.size();
  if (guarded.armed) std::wmemcpy(guarded.path.data(), path.c_str(), path.size() + 1);
}

void TemporaryFileGuard::disarm() {
  const std::lock_guard hold(guarded.lock);
  guarded.armed = false;
}

void removeGuardedTemporaryFile() {
  const std::lock_guard hold(guarded.lock);
  if (guarded.armed) ::DeleteFileW(guarded.path.data());
  guarded.armed = false;
}

}  // namespace pairplot
