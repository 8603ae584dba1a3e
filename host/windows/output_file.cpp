// Output files on Windows: a disk file is written whole or not at all, into
// a temporary file beside it that then replaces it; a device (NUL, CON, a
// printer port) or a pipe is written in place, so that no device name is
// ever replaced by a file.
#include "host/picture/output_file.hpp"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

std::string reason(DWORD error) { return std::strerror(errnoForWindowsError(error)); }

std::string writeAll(HANDLE file, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    if (!::WriteFile(file, bytes.data() + done, count, &written, nullptr)) {
      return reason(::GetLastError());
    }
    if (written == 0) return std::strerror(ENOSPC);
    done += written;
  }
  return {};
}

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

std::string writeInPlace(HANDLE device, std::span<const std::uint8_t> bytes) {
  std::string failure = writeAll(device, bytes);
  if (!::CloseHandle(device) && failure.empty()) failure = reason(::GetLastError());
  return failure;
}

}  // namespace

std::string writeOutputFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::wstring wide = wideText(path, CP_ACP);
  if (wide.empty()) return std::strerror(ENOENT);
  if (const HANDLE device = openIfNotDisk(wide); device != INVALID_HANDLE_VALUE) {
    return writeInPlace(device, bytes);
  }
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
  std::string failure = writeAll(file, bytes);
  if (!::CloseHandle(file) && failure.empty()) failure = reason(::GetLastError());
  if (failure.empty() && !::MoveFileExW(temporary.c_str(), wide.c_str(),
                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failure = reason(::GetLastError());
  }
  if (!failure.empty()) ::DeleteFileW(temporary.c_str());
  return failure;
}

}  // namespace pairplot
