// Reads of an open host file at any offset from any thread: ReadFile with
// the offset given, which needs no lock around a shared file position.
#include "host/files/host_shared_reads.hpp"

#include "host/windows/file_handles.hpp"

namespace pairplot {

DosStatus HostSharedReads::size(std::uint64_t& bytes) {
  LARGE_INTEGER length{};
  if (!::GetFileSizeEx(handleOf(fd_), &length)) {
    return DosStatus::deviceError(critical_error::readFault);
  }
  bytes = length.QuadPart > 0 ? static_cast<std::uint64_t>(length.QuadPart) : 0;
  return DosStatus::success();
}

DosStatus HostSharedReads::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                  std::size_t& delivered) {
  delivered = 0;
  const HANDLE handle = handleOf(fd_);
  while (delivered < buffer.size()) {
    const long long n = readAtOffset(handle, offset + delivered, buffer.subspan(delivered));
    if (n < 0) return DosStatus::deviceError(critical_error::readFault);
    if (n == 0) break;
    delivered += static_cast<std::size_t>(n);
  }
  return DosStatus::success();
}

}  // namespace pairplot
