/*
 * Serves size queries and positioned reads from one descriptor and keeps no state between calls.
 * Reaching the end of the file is a success with a short count, so callers compare `delivered`
 * with the length they asked for.
 */
#include "host/files/host_shared_reads.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace pairplot {

DosStatus HostSharedReads::size(std::uint64_t& bytes) {
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return DosStatus::deviceError(critical_error::readFault);
  bytes = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  return DosStatus::success();
}

DosStatus HostSharedReads::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                  std::size_t& delivered) {
  delivered = 0;
  constexpr auto offsetLimit = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  while (delivered < buffer.size()) {
    const std::uint64_t at = offset + delivered;
    // Subtracting on the limit's side keeps the whole request within off_t, so the cast below
    // cannot turn negative.
    if (at >= offsetLimit - buffer.size()) break;  // beyond any host file: nothing there
    const ssize_t n =
        ::pread(fd_, buffer.data() + delivered, buffer.size() - delivered, static_cast<off_t>(at));
    if (n > 0) {
      delivered += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    // `delivered` still counts the bytes read before the error.
    return DosStatus::deviceError(critical_error::readFault);
  }
  return DosStatus::success();
}

}  // namespace pairplot
