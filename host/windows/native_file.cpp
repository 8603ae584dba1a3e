// The native files of the Windows host: the file API's handles. A name goes
// to CreateFileW converted from the console's code page; the type of the
// handle opened says what it is. Standard input is opened as a copy of the
// process's handle. A failure is told as the errno value that says what the
// Windows error says.
#include "host/files/native_file.hpp"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ReadFile and WriteFile count in 32 bits.
constexpr std::size_t largestTransfer = 1u << 30;

// A HANDLE is kept as the number it is: the cast back is its only use.
// NOLINTNEXTLINE(performance-no-int-to-ptr)
HANDLE handleOf(NativeHandle handle) { return reinterpret_cast<HANDLE>(handle); }
NativeHandle nativeOf(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

// The errno value of a call's failure: never 0, whatever Windows said.
int failureOf(DWORD windowsError) {
  const int error = errnoForWindowsError(windowsError);
  return error != 0 ? error : EIO;
}
int lastFailure() { return failureOf(::GetLastError()); }

bool isDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

NativeOpen failedOpen(int error) {
  NativeOpen opened;
  opened.error = error;
  return opened;
}

NativeOpen classified(HANDLE handle) {
  NativeOpen opened;
  const DWORD type = ::GetFileType(handle);
  opened.file = NativeFile(nativeOf(handle));
  if (type == FILE_TYPE_PIPE) {
    opened.kind = NativeKind::pipe;
  } else if (type != FILE_TYPE_DISK) {
    opened.kind = NativeKind::device;
  }
  return opened;
}

// A copy of one of the process's handles, or null.
HANDLE copyOf(HANDLE own) {
  HANDLE copy = INVALID_HANDLE_VALUE;
  const HANDLE process = ::GetCurrentProcess();
  if (!::DuplicateHandle(process, own, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return INVALID_HANDLE_VALUE;
  }
  return copy;
}

}  // namespace

NativeOpen openNativeFile(const std::string& path) {
  const std::wstring wide = wideText(path, consoleCodePage());
  const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return classified(handle);
  const DWORD error = ::GetLastError();
  NativeOpen opened = failedOpen(errnoForWindowsError(error));
  // Windows refuses to open a directory for reading.
  if (error == ERROR_ACCESS_DENIED && isDirectory(wide)) {
    opened.kind = NativeKind::directory;
    opened.error = EISDIR;
  }
  return opened;
}

NativeOpen openNativeStandardInput() {
  const HANDLE own = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE copy =
      own == nullptr || own == INVALID_HANDLE_VALUE ? INVALID_HANDLE_VALUE : copyOf(own);
  if (copy == INVALID_HANDLE_VALUE) return failedOpen(errnoForWindowsError(ERROR_INVALID_HANDLE));
  return classified(copy);
}

NativeOpen duplicateNativeFile(NativeHandle handle) {
  const HANDLE copy = copyOf(handleOf(handle));
  if (copy == INVALID_HANDLE_VALUE) return failedOpen(errnoForWindowsError(::GetLastError()));
  NativeOpen opened;
  opened.file = NativeFile(nativeOf(copy));
  return opened;
}

// Windows has no names for the process's open handles.
bool namesAnOpenStream(const std::string& /*path*/) { return false; }

int closeNativeFile(NativeHandle handle) {
  return ::CloseHandle(handleOf(handle)) ? 0 : lastFailure();
}

NativeTransfer readNativeAt(NativeHandle handle, std::uint64_t offset,
                            std::span<std::uint8_t> buffer) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  const auto wanted = static_cast<DWORD>(std::min(buffer.size(), largestTransfer));
  if (::ReadFile(handleOf(handle), buffer.data(), wanted, &read, &at)) return {read, 0};
  if (::GetLastError() == ERROR_HANDLE_EOF) return {0, 0};
  return {0, lastFailure()};
}

NativeTransfer readNativeArriving(NativeHandle handle, std::span<std::uint8_t> buffer) {
  DWORD read = 0;
  const auto wanted = static_cast<DWORD>(std::min(buffer.size(), largestTransfer));
  if (::ReadFile(handleOf(handle), buffer.data(), wanted, &read, nullptr)) return {read, 0};
  const DWORD error = ::GetLastError();
  // A pipe whose writer has closed it, or has let it go, is at its end.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ||
      error == ERROR_HANDLE_EOF) {
    return {0, 0};
  }
  return {0, failureOf(error)};
}

namespace {

// Whether the console's input holds a line for a read of it to give: an
// Enter pressed, or Ctrl-Z (the end). Other records (keys released, focus,
// the mouse) give a read nothing, and are left where they are.
bool consoleHasLine(HANDLE console) {
  INPUT_RECORD records[64];
  DWORD count = 0;
  if (!::PeekConsoleInputW(console, records, 64, &count)) return true;
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
    const WCHAR c = records[i].Event.KeyEvent.uChar.UnicodeChar;
    if (c == L'\r' || c == 0x1A) return true;
  }
  // A buffer full of records may hide a line behind them.
  return count == 64;
}

// Whether a pipe has bytes, or has ended or failed, which a read finds.
bool pipeReady(HANDLE pipe) {
  DWORD available = 0;
  if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return true;
  return available > 0;
}

}  // namespace

bool waitNativeArrival(NativeHandle handle, int limitMs) {
  const HANDLE h = handleOf(handle);
  const DWORD type = ::GetFileType(h);
  DWORD mode = 0;
  const bool console = type == FILE_TYPE_CHAR && ::GetConsoleMode(h, &mode);
  if (type != FILE_TYPE_PIPE && !console) return true;
  // Neither an anonymous pipe nor a console's lines can be waited for as an
  // object: they are looked at every few milliseconds.
  constexpr DWORD lookEveryMs = 10;
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    if (console ? consoleHasLine(h) : pipeReady(h)) return true;
    const ULONGLONG waited = ::GetTickCount64() - start;
    if (limitMs >= 0 && waited >= static_cast<ULONGLONG>(limitMs)) return false;
    const ULONGLONG left = limitMs < 0 ? lookEveryMs : static_cast<ULONGLONG>(limitMs) - waited;
    ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(left, lookEveryMs)));
  }
}

NativeTransfer writeNativeAt(NativeHandle handle, std::uint64_t offset,
                             std::span<const std::uint8_t> bytes) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD written = 0;
  const auto count = static_cast<DWORD>(std::min(bytes.size(), largestTransfer));
  if (::WriteFile(handleOf(handle), bytes.data(), count, &written, &at)) return {written, 0};
  return {0, lastFailure()};
}

NativeTransfer writeNative(NativeHandle handle, std::span<const std::uint8_t> bytes) {
  DWORD written = 0;
  const auto count = static_cast<DWORD>(std::min(bytes.size(), largestTransfer));
  if (::WriteFile(handleOf(handle), bytes.data(), count, &written, nullptr)) return {written, 0};
  return {0, lastFailure()};
}

NativeStamp nativeStampOf(const std::string& path) {
  const std::wstring wide = wideText(path, consoleCodePage());
  WIN32_FILE_ATTRIBUTE_DATA data{};
  NativeStamp stamp;
  if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return stamp;
  stamp.exists = true;
  stamp.disk = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  stamp.written = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime);
  // Another file put in the place of this one was made later.
  stamp.identity = (static_cast<std::uint64_t>(data.ftCreationTime.dwHighDateTime) << 32) |
                   data.ftCreationTime.dwLowDateTime;
  return stamp;
}

bool nativeFileSize(NativeHandle handle, std::uint64_t& bytes) {
  LARGE_INTEGER length{};
  if (!::GetFileSizeEx(handleOf(handle), &length)) return false;
  bytes = length.QuadPart > 0 ? static_cast<std::uint64_t>(length.QuadPart) : 0;
  return true;
}

}  // namespace pairplot
