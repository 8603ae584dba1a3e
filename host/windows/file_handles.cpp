/*
 * Moves between C runtime descriptors and Windows handles, and makes single reads that turn the
 * end of a file or pipe into 0 and other failures into -1.
 */
#include "host/windows/file_handles.hpp"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdint>

namespace pairplot {

namespace {

// ReadFile counts in 32 bits.
constexpr std::size_t largestRead = 1u << 30;

}  // namespace

HANDLE handleOf(int fd) {
  if (fd < 0) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

int descriptorFor(HANDLE handle) {
  const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) ::CloseHandle(handle);
  return fd;
}

long long readAtOffset(HANDLE handle, std::uint64_t offset, std::span<std::uint8_t> buffer) {
  OVERLAPPED at{};
  // The offset goes in as two 32-bit halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD read = 0;
  // A buffer above 1 GiB is filled only in part, so a caller that wants it full must loop on the
  // count.
  const auto wanted = static_cast<DWORD>(std::min(buffer.size(), largestRead));
  if (::ReadFile(handle, buffer.data(), wanted, &read, &at)) return read;
  // With an offset given, a synchronous read starting at the end fails with ERROR_HANDLE_EOF
  // instead of succeeding with no bytes.
  return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

long long readArriving(HANDLE handle, std::span<std::uint8_t> buffer) {
  DWORD read = 0;
  const auto wanted = static_cast<DWORD>(std::min(buffer.size(), largestRead));
  if (::ReadFile(handle, buffer.data(), wanted, &read, nullptr)) return read;
  const DWORD error = ::GetLastError();
  // A pipe whose writer has closed it, or has let it go, is at its end.
  return error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED ||
                 error == ERROR_HANDLE_EOF
             ? 0
             : -1;
}

}  // namespace pairplot
