// Output files on Windows: a device (NUL, CON, a printer port) or a pipe is
// written in place, so that no device name is ever replaced by a file; a
// disk file is written into a temporary file beside it, which then replaces
// it. Windows keeps no permissions for the new file to take over.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "host/picture/output_place.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

std::string reason(DWORD error) { return std::strerror(errnoForWindowsError(error)); }

// Where the path is a device or pipe: a handle to write it in place.
HANDLE openIfNotDisk(const std::wstring& path) {
  const HANDLE existing =
      ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (existing == INVALID_HANDLE_VALUE) return existing;
  if (::GetFileType(existing) != FILE_TYPE_DISK) return existing;
  ::CloseHandle(existing);
  return INVALID_HANDLE_VALUE;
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
  std::wstring temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    temporary = wide + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(attempt) + L".tmp";
    file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) return reason(::GetLastError());
  std::string failure = fill(NativeFile(reinterpret_cast<NativeHandle>(file)));
  if (failure.empty() && !::MoveFileExW(temporary.c_str(), wide.c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failure = reason(::GetLastError());
  }
  if (!failure.empty()) ::DeleteFileW(temporary.c_str());
  return failure;
}

}  // namespace pairplot
