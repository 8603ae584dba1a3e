// The console given back on every way out on Windows. Ctrl-C, Ctrl-Break,
// closing the console window, logging off and shutting down reach the
// program as console control events, on a thread of their own: the handler
// writes the prepared bytes, puts the console's modes and cursor back as
// they were found and closes the console to the program; then Ctrl-C and
// Ctrl-Break end the process with STATUS_CONTROL_C_EXIT (interrupt.hpp), and
// the others are left to the system, which ends it. A Windows console
// program is never stopped and continued.
//
// The handler runs beside the program's own thread, so the console's gate
// (console_output.hpp) stands between them: the handler holds it from the
// moment it looks for the signals to the moment it is done with them, the
// program while it rewrites what the handler sends and while it lets the
// signals go.
#include <windows.h>

#include <atomic>
#include <mutex>

#include "host/terminal/terminal_signals.hpp"
#include "host/windows/console_output.hpp"
#include "host/windows/interrupt.hpp"
#include "host/windows/temporary_file_guard.hpp"

namespace pairplot {

namespace {

// The one console a handler can reach: the handler is the process's, so this
// is necessarily shared; the presenter that owns the console sets it and
// clears it, holding the gate.
std::atomic<TerminalSignals*> activeConsole{nullptr};

void giveConsoleBack() {
  const std::lock_guard hold(consoleOutputGate().lock);
  if (TerminalSignals* console = activeConsole.load()) console->restoreNow();
}

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) interruptRun();
  // Closing the console, logging off, shutting down: the system ends the
  // process once the handlers have run.
  giveConsoleBack();
  return FALSE;
}

COORD windowSizeOf(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(output, &info)) return {0, 0};
  return {static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
          static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

int packedSize(COORD size) { return (size.X << 16) | (size.Y & 0xFFFF); }

}  // namespace

void interruptRun() {
  // The window's Ctrl-C comes here without the console's handlers.
  removeGuardedTemporaryFile();
  giveConsoleBack();
  // The status Windows gives a console program ended this way, set here
  // rather than left to the system's handler, which not every host's gives
  // (wine's ends the program with 0). At once: the program's other threads
  // are in the middle of their work.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(STATUS_CONTROL_C_EXIT));
  // TerminateProcess does not return for the process itself.
  for (;;) ::Sleep(INFINITE);
}

TerminalSignals::TerminalSignals(TerminalHandle handle, const TerminalSettings& original)
    : handle_(handle), original_(original) {
  host_.windowSize = packedSize(windowSizeOf(static_cast<HANDLE>(handle_.output)));
  {
    const std::lock_guard hold(consoleOutputGate().lock);
    activeConsole = this;
  }
  ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

// A handler already running may have found this object: it is let go only
// once that handler is done with it, and no handler finds it after.
TerminalSignals::~TerminalSignals() {
  ::SetConsoleCtrlHandler(onConsoleEvent, FALSE);
  const std::lock_guard hold(consoleOutputGate().lock);
  activeConsole = nullptr;
}

std::unique_lock<std::mutex> TerminalSignals::holdHandlersOff() {
  return std::unique_lock(consoleOutputGate().lock);
}

// The console tells of a resize only by an input record, which not every
// console sends: the window's size is compared with the one seen last.
bool TerminalSignals::takeResized() {
  const int now = packedSize(windowSizeOf(static_cast<HANDLE>(handle_.output)));
  const bool changed = now != host_.windowSize;
  host_.windowSize = now;
  return changed;
}

// Called by a handler holding the gate.
void TerminalSignals::restoreNow() {
  ConsoleOutputGate& gate = consoleOutputGate();
  if (gate.closed) return;
  const auto output = static_cast<HANDLE>(handle_.output);
  const Prepared& slot = restore_.current();
  writeToConsole(output, std::string_view(slot.bytes.data(), slot.length));
  ::SetConsoleMode(static_cast<HANDLE>(handle_.input), original_.inputMode);
  ::SetConsoleMode(output, original_.outputMode);
  const CONSOLE_CURSOR_INFO cursor{original_.cursorSize, original_.cursorVisible ? TRUE : FALSE};
  ::SetConsoleCursorInfo(output, &cursor);
  gate.closed = true;
}

// There is no continue to come from.
void TerminalSignals::resumeNow() { resumed_ = true; }

}  // namespace pairplot
