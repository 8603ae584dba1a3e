/*
 * Converts text between code-page bytes and UTF-16, and turns Windows error codes into errno
 * values. Each conversion calls the API twice, first for the length and then to fill a string of
 * that size. No state is kept between calls.
 */
#include "host/windows/wide_text.hpp"

#include <windows.h>

#include <cerrno>
#include <climits>

namespace pairplot {

unsigned consoleCodePage() {
  const UINT console = ::GetConsoleCP();
  return console != 0 ? console : ::GetOEMCP();
}

std::wstring wideText(std::string_view text, unsigned codePage) {
  // The API takes the length as an int and fails on a length of zero. An empty result can thus
  // mean empty, oversized or unconvertible text.
  if (text.empty() || text.size() > INT_MAX) return {};
  const int wide =
      ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (wide <= 0) return {};
  // The length was passed explicitly, so the count includes no terminating null.
  std::wstring out(static_cast<std::size_t>(wide), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), wide);
  return out;
}

std::string narrowText(std::wstring_view text, unsigned codePage) {
  if (text.empty() || text.size() > INT_MAX) return {};
  // With no flags and no default character given, a character the code page lacks is replaced, not
  // reported as an error.
  const int narrow = ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) return {};
  std::string out(static_cast<std::size_t>(narrow), '\0');
  ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), narrow,
                        nullptr, nullptr);
  return out;
}

int errnoForWindowsError(unsigned long windowsError) {
  switch (windowsError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    default:
      // ERROR_SUCCESS lands here too and gives 0; any other code not listed above reads as EACCES.
      return windowsError == ERROR_SUCCESS ? 0 : EACCES;
  }
}

}  // namespace pairplot
