// The user's terminal on Windows: the console the program was started in,
// reached through CONIN$ and CONOUT$ whatever its standard streams are.
//
// Output: UTF-8 written as UTF-16, with the console's escape sequences
// (ENABLE_VIRTUAL_TERMINAL_PROCESSING) turned on with the first sequence
// sent. Input: the console's key presses, read as input records and handed
// on as the bytes a terminal sends (console_keys.hpp); in the terminal input
// mode (ENABLE_VIRTUAL_TERMINAL_INPUT) replies to queries come among them.
// Raw: no line editing and no echo; Ctrl-C and Ctrl-Break stay the
// console's interrupt.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>
#include <string>

#include "host/terminal/terminal_device.hpp"
#include "host/windows/console_keys.hpp"
#include "host/windows/console_output.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

constexpr DWORD rawInputOff = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
constexpr DWORD rawInputOn = ENABLE_WINDOW_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;

HANDLE handleOf(void* handle) { return static_cast<HANDLE>(handle); }

HANDLE openConsole(const wchar_t* name) {
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The system's reason, worded as the host's other failures are.
std::string systemReason(DWORD error) { return std::strerror(errnoForWindowsError(error)); }

// Wine's console shows the escape sequences the program writes on the Unix
// terminal it runs in, but hands that terminal's replies to the program as
// key presses (Alt with a key, a function key): a query would be answered
// with keys nobody typed.
bool underWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

std::unique_ptr<TerminalDevice> TerminalDevice::openControlling(std::string& whyNot) {
  const HANDLE input = openConsole(L"CONIN$");
  if (input == INVALID_HANDLE_VALUE) {
    whyNot = "no console (" + systemReason(::GetLastError()) + ")";
    return nullptr;
  }
  const HANDLE output = openConsole(L"CONOUT$");
  if (output == INVALID_HANDLE_VALUE) {
    whyNot = "no console (" + systemReason(::GetLastError()) + ")";
    ::CloseHandle(input);
    return nullptr;
  }
  // A console without a window (a program started with CREATE_NO_WINDOW,
  // by a service or a build tool) is seen by nobody, and nobody can type a
  // key into it. Windows Terminal's consoles have a window of their own,
  // though it is never shown.
  if (::GetConsoleWindow() == nullptr) {
    whyNot = "the console has no window";
    ::CloseHandle(input);
    ::CloseHandle(output);
    return nullptr;
  }
  DWORD mode = 0;
  if (!::GetConsoleMode(input, &mode) || !::GetConsoleMode(output, &mode)) {
    whyNot = "the console cannot be used (" + systemReason(::GetLastError()) + ")";
    ::CloseHandle(input);
    ::CloseHandle(output);
    return nullptr;
  }
  return std::make_unique<TerminalDevice>(TerminalHandle{input, output}, true);
}

TerminalDevice::TerminalDevice(TerminalHandle handle, bool ownsHandle)
    : handle_(handle), ownsHandle_(ownsHandle) {
  DWORD inputMode = 0;
  DWORD outputMode = 0;
  if (!::GetConsoleMode(handleOf(handle_.input), &inputMode) ||
      !::GetConsoleMode(handleOf(handle_.output), &outputMode)) {
    broken_ = true;
  }
  CONSOLE_CURSOR_INFO cursor{};
  if (::GetConsoleCursorInfo(handleOf(handle_.output), &cursor)) {
    original_.cursorSize = cursor.dwSize;
    original_.cursorVisible = cursor.bVisible != FALSE;
  }
  original_.inputMode = inputMode;
  original_.outputMode = outputMode;
  raw_ = original_;
  raw_.inputMode = (inputMode & ~rawInputOff) | rawInputOn;
  // Wine's console takes the terminal input mode and goes on handing over
  // key records as they are: it is not asked for.
  if (underWine()) raw_.inputMode &= ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT);
}

TerminalDevice::~TerminalDevice() {
  leaveRaw();
  {
    const std::lock_guard hold(consoleOutputGate().lock);
    if (host_.sequencesOn && !consoleOutputGate().closed) {
      ::SetConsoleMode(handleOf(handle_.output), original_.outputMode);
    }
  }
  if (ownsHandle_) {
    ::CloseHandle(handleOf(handle_.input));
    ::CloseHandle(handleOf(handle_.output));
  }
}

void TerminalDevice::enterRaw() {
  if (rawOn_ || broken_) return;
  const HANDLE input = handleOf(handle_.input);
  if (::SetConsoleMode(input, raw_.inputMode)) {
    host_.terminalInput = (raw_.inputMode & ENABLE_VIRTUAL_TERMINAL_INPUT) != 0;
  } else {
    // A console that has no terminal input mode: its keys are read as
    // records alone.
    raw_.inputMode &= ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT);
    if (!::SetConsoleMode(input, raw_.inputMode)) return;
    host_.terminalInput = false;
  }
  rawOn_ = true;
}

void TerminalDevice::leaveRaw() {
  if (!rawOn_) return;
  ::SetConsoleMode(handleOf(handle_.input), original_.inputMode);
  rawOn_ = false;
}

void TerminalDevice::write(std::string_view bytes) {
  if (bytes.empty() || broken_) return;
  ConsoleOutputGate& gate = consoleOutputGate();
  const std::lock_guard hold(gate.lock);
  if (gate.closed) return;
  const HANDLE output = handleOf(handle_.output);
  if (!host_.sequencesOn && bytes.find('\x1b') != std::string_view::npos) {
    host_.sequencesOn = true;
    ::SetConsoleMode(output, original_.outputMode | ENABLE_PROCESSED_OUTPUT |
                                 ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  if (!writeToConsole(output, bytes)) broken_ = true;
}

ReadOutcome TerminalDevice::read(std::string& out, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  if (broken_) return ReadOutcome::closed;
  const HANDLE input = handleOf(handle_.input);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    DWORD wait = INFINITE;
    if (timeoutMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<DWORD>(left) : 0;
    }
    const DWORD woken = ::WaitForSingleObject(input, wait);
    if (woken == WAIT_TIMEOUT) return ReadOutcome::timeout;
    if (woken != WAIT_OBJECT_0) {
      broken_ = true;
      return ReadOutcome::closed;
    }
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!::ReadConsoleInputW(input, records, 64, &count)) {
      broken_ = true;
      return ReadOutcome::closed;
    }
    const ReadRecords read = charactersOfRead(std::span<const INPUT_RECORD>(records, count),
                                              host_.terminalInput, host_.heldSurrogate);
    if (!read.typed.empty()) {
      out += narrowText(read.typed, CP_UTF8);
      return ReadOutcome::data;
    }
    // A resize cuts the wait short, as a signal does on Linux.
    if (read.resized) return ReadOutcome::interrupted;
    if (timeoutMs >= 0 && Clock::now() >= deadline) return ReadOutcome::timeout;
  }
}

TerminalSize TerminalDevice::size() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(handleOf(handle_.output), &info)) return {};
  return {info.srWindow.Right - info.srWindow.Left + 1,
          info.srWindow.Bottom - info.srWindow.Top + 1, 0, 0};
}

// There are no jobs on a Windows console: the program started there is the
// one that has it.
bool TerminalDevice::inForeground() const { return true; }

void TerminalDevice::discardTyped() { ::FlushConsoleInputBuffer(handleOf(handle_.input)); }

bool TerminalDevice::answersQueries() {
  if (underWine() || broken_) return false;
  // Replies come back as input only in the terminal input mode, which a
  // console before Windows 10's terminal support refuses.
  const bool wasRaw = rawOn_;
  enterRaw();
  const bool answers = rawOn_ && host_.terminalInput;
  if (!wasRaw) leaveRaw();
  return answers;
}

bool TerminalDevice::isWindowsConsole() const { return true; }

std::optional<CursorPosition> TerminalDevice::cursor() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(handleOf(handle_.output), &info)) return std::nullopt;
  const int row = info.dwCursorPosition.Y - info.srWindow.Top;
  const int column = info.dwCursorPosition.X - info.srWindow.Left;
  if (row < 0 || column < 0) return std::nullopt;
  return CursorPosition{row, column};
}

}  // namespace pairplot
