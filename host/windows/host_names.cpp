// DOS names on Windows. A name goes to the Windows file API as the program
// forms it, converted from the console's code page: Windows matches names
// without regard to case itself, takes "/" and "\" alike, and gives its own
// device names (NUL, CON, COM1, ...) their usual meanings.
#include <windows.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "host/files/host_files.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::uint16_t dosErrorForWindows(DWORD error) {
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH ||
      error == ERROR_DIRECTORY) {
    return dos_error::pathNotFound;
  }
  return dosErrorForOpen(errnoForWindowsError(error));
}

bool isDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

HostPath resolveHostPath(std::string_view dosName, std::string_view /*typedName*/) {
  dosName = dosNameUpToZero(dosName);
  if (dosName.empty()) return {"", dos_error::fileNotFound};
  const std::wstring wide = wideText(dosName, consoleCodePage());
  if (wide.empty()) return {"", dos_error::fileNotFound, ENOENT};
  // A name in the device namespace (\\.\PIPE\..., \\.\COM1) is not
  // looked at before it is opened: a look at a pipe would take the
  // connection its writer offers.
  if (wide.starts_with(L"\\\\.\\") || wide.starts_with(L"//./")) return {std::string(dosName), 0};
  // Asking for no access at all reaches files, directories and devices
  // alike without touching their contents.
  const HANDLE probe = ::CreateFileW(wide.c_str(), 0, shareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED && isDirectory(wide)) return {std::string(dosName), 0};
    return {"", dosErrorForWindows(error), errnoForWindowsError(error)};
  }
  ::CloseHandle(probe);
  return {std::string(dosName), 0};
}

}  // namespace pairplot
