// Output files on Windows: a device (NUL, CON, a printer port) or a pipe is
// written in place, so that no device name is ever replaced by a file; a
// disk file is written into a temporary file beside it, which then replaces
// it, and which an interrupt removes (temporary_file_guard.hpp). Windows
// keeps no permissions for the new file to take over.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "host/picture/output_place.hpp"
#include "host/windows/temporary_file_guard.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

std::string reason(DWORD error) { return std::strerror(errnoForWindowsError(error)); }

// Where the path is a device or pipe: a handle to write it in place.
HANDLE openIfNotDisk(const std::wstring& path) {
  // Shared for deletion too: a disk file's handle, which goes again at once,
  // must not keep another writer of the path from replacing it.
  const HANDLE existing = ::CreateFileW(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) return existing;
  if (::GetFileType(existing) != FILE_TYPE_DISK) return existing;
  ::CloseHandle(existing);
  return INVALID_HANDLE_VALUE;
}

// A new file beside the path, NAME.PID-N.tmp, armed in the guard before it
// exists; shared for deletion, so that the guard can mark it while it is
// open.
HANDLE createTemporary(const std::wstring& path, TemporaryFileGuard& guard,
                       std::wstring& temporary) {
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    temporary = path + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(attempt) + L".tmp";
    guard.arm(temporary);
    file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    guard.disarm();
    ::SetLastError(error);
  }
  return file;
}

// Whether a failure to replace the path is another process's hold on it
// (another writer of the same path looking at it, a viewer, a virus
// scanner), which lets go soon.
bool heldByAnother(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

// The complete temporary file renamed over the path. Where another process
// holds the path open, the rename is tried again, a little later each time,
// for about two seconds in all: writers of one path at once each land whole,
// the last one's file staying.
DWORD putInPlace(const std::wstring& temporary, const std::wstring& path) {
  DWORD wait = 1;
  for (DWORD waited = 0;; waited += wait, wait = std::min<DWORD>(wait * 2, 100)) {
    if (::MoveFileExW(temporary.c_str(), path.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return ERROR_SUCCESS;
    }
    const DWORD error = ::GetLastError();
    if (!heldByAnother(error) || waited >= 2000) return error;
    ::Sleep(wait);
  }
}

}  // namespace

OutputPlace findOutputPlace(const std::string& path) {
  OutputPlace place;
  const std::wstring wide = wideText(path, CP_ACP);
  if (wide.empty()) {
    place.error = ENOENT;
  } else if (const HANDLE device = openIfNotDisk(wide); device != INVALID_HANDLE_VALUE) {
    place.inPlace = NativeFile(reinterpret_cast<NativeHandle>(device));
  } else {
    place.path = path;
  }
  return place;
}

std::string replaceOutputFile(const OutputPlace& place,
                              const std::function<std::string(NativeFile)>& fill) {
  const std::wstring wide = wideText(place.path, CP_ACP);
  TemporaryFileGuard guard;
  std::wstring temporary;
  const HANDLE file = createTemporary(wide, guard, temporary);
  if (file == INVALID_HANDLE_VALUE) return reason(::GetLastError());
  std::string failure = fill(NativeFile(reinterpret_cast<NativeHandle>(file)));
  if (failure.empty()) {
    if (const DWORD error = putInPlace(temporary, wide); error != ERROR_SUCCESS)
      failure = reason(error);
  }
  if (!failure.empty()) ::DeleteFileW(temporary.c_str());
  guard.disarm();
  return failure;
}

}  // namespace pairplot
