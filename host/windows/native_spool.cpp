// A pipe's spool on Windows: a temporary file that Windows deletes when its
// last handle closes (FILE_FLAG_DELETE_ON_CLOSE), however the process ends.
#include <windows.h>

#include <string>

#include "host/files/native_file.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

// The folder for the spool: the one asked for, else the user's temporary one.
std::wstring spoolFolder(const std::string& folder) {
  if (!folder.empty()) return wideText(folder, CP_ACP);
  wchar_t temporary[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, temporary);
  return length > 0 && length <= MAX_PATH ? std::wstring(temporary, length) : std::wstring(L".");
}

HANDLE createSpool(const std::wstring& folder, DWORD& error) {
  wchar_t name[MAX_PATH + 1] = {};
  if (::GetTempFileNameW(folder.c_str(), L"ppl", 0, name) == 0) {
    error = ::GetLastError();
    return INVALID_HANDLE_VALUE;
  }
  // GetTempFileNameW made the file; it is opened again to go with the
  // last handle.
  const HANDLE spool = ::CreateFileW(
      name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (spool == INVALID_HANDLE_VALUE) {
    error = ::GetLastError();
    ::DeleteFileW(name);
  }
  return spool;
}

}  // namespace

NativeSpool createNativeSpool(const std::string& folder) {
  const std::wstring wide = spoolFolder(folder);
  NativeSpool spool;
  spool.folder = narrowText(wide, CP_ACP);
  DWORD error = 0;
  const HANDLE file = createSpool(wide, error);
  if (file == INVALID_HANDLE_VALUE) {
    spool.error = errnoForWindowsError(error);
  } else {
    spool.file = NativeFile(reinterpret_cast<NativeHandle>(file));
  }
  return spool;
}

// The space of the spool's folder as this user may fill it (quotas count).
bool nativeSpoolSpace(NativeHandle /*spool*/, const std::string& folder, NativeSpace& space) {
  ULARGE_INTEGER available{};
  ULARGE_INTEGER total{};
  if (!::GetDiskFreeSpaceExW(wideText(folder, CP_ACP).c_str(), &available, &total, nullptr)) {
    return false;
  }
  space.total = total.QuadPart;
  space.available = available.QuadPart;
  return true;
}

}  // namespace pairplot
