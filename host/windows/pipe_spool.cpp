// A pipe's bytes kept in a temporary file that Windows deletes when its last
// handle closes (FILE_FLAG_DELETE_ON_CLOSE), however the process ends.
#include "host/files/pipe_spool.hpp"

#include <io.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "host/windows/file_handles.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

// The pipe is copied through one buffer of this size, so memory use stays the same however much
// the pipe carries.
constexpr std::size_t spoolBlockSize = 64 * 1024;

std::string reason(DWORD error) { return std::strerror(errnoForWindowsError(error)); }

// The folder for the spool: the one asked for, else the user's temporary one.
std::wstring spoolFolder(const std::string& directory) {
  if (!directory.empty()) return wideText(directory, CP_ACP);
  wchar_t folder[MAX_PATH + 1] = {};
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  // GetTempPathW gives 0 on failure and the size it needs when the buffer is too short. Both fall
  // back to the current folder.
  return length > 0 && length <= MAX_PATH ? std::wstring(folder, length) : std::wstring(L".");
}

HANDLE createSpool(const std::wstring& folder, DWORD& error) {
  wchar_t name[MAX_PATH + 1] = {};
  // With 0 as the number, Windows picks an unused name and creates the file, which is why the open
  // below uses TRUNCATE_EXISTING.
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
    // Read before DeleteFileW, which can overwrite the thread's last error.
    error = ::GetLastError();
    ::DeleteFileW(name);
  }
  return spool;
}

// WriteFile may take only part of the block, so the pointer and the count move on by what was
// written until nothing is left.
bool writeAll(HANDLE to, const std::uint8_t* bytes, std::size_t count, DWORD& error) {
  while (count > 0) {
    DWORD written = 0;
    if (!::WriteFile(to, bytes, static_cast<DWORD>(count), &written, nullptr) || written == 0) {
      error = ::GetLastError();
      // A write that succeeds with zero bytes would loop forever. It counts as a failure, and
      // needs an error code of its own when Windows set none.
      if (error == ERROR_SUCCESS) error = ERROR_DISK_FULL;
      return false;
    }
    bytes += written;
    count -= written;
  }
  return true;
}

}  // namespace

// Returns a descriptor for the spool once the pipe has ended, or -1 with the reason in failure.
int spoolToTemporaryFile(int from, const std::string& directory, std::string& failure,
                         const std::function<void()>& onBlock) {
  const std::wstring folder = spoolFolder(directory);
  const std::string shown = narrowText(folder, CP_ACP);
  DWORD error = 0;
  const HANDLE spool = createSpool(folder, error);
  if (spool == INVALID_HANDLE_VALUE) {
    failure = "cannot make a temporary file in " + shown +
              " to keep what the pipe holds: " + reason(error);
    return -1;
  }
  std::vector<std::uint8_t> block(spoolBlockSize);
  for (;;) {
    const long long n = readArriving(handleOf(from), block);
    if (n < 0) {
      failure = "cannot read the pipe: " + reason(::GetLastError());
      break;
    }
    if (n == 0) {
      // The spool must stay open behind the descriptor, so this path returns before the
      // CloseHandle that the read and write failures reach.
      const int fd = descriptorFor(spool);
      if (fd < 0) failure = "cannot keep what the pipe holds: too many open files";
      return fd;
    }
    if (!writeAll(spool, block.data(), static_cast<std::size_t>(n), error)) {
      failure = "cannot keep what the pipe holds in " + shown + ": " + reason(error);
      break;
    }
    // Called once the block is in the spool. An empty std::function would throw if called, hence
    // the test.
    if (onBlock) onBlock();
  }
  ::CloseHandle(spool);
  return -1;
}

}  // namespace pairplot
