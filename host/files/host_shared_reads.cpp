/*
 * Builds whole-buffer reads out of native reads that may come back short, and turns host failures
 * into DOS read faults. The end of the file is no failure: it gives success with `delivered` below
 * the buffer's size.
 */
#include "host/files/host_shared_reads.hpp"

namespace pairplot {

DosStatus readNativeWhole(NativeHandle file, std::uint64_t offset, std::span<std::uint8_t> buffer,
                          std::size_t& delivered) {
  delivered = 0;
  while (delivered < buffer.size()) {
    const std::uint64_t at = offset + delivered;
    // Taking off the whole buffer's size keeps the end of every read, not just its start, below
    // the largest signed offset.
    if (at >= largestNativeOffset - buffer.size()) break;  // beyond any host file: nothing there
    const NativeTransfer read = readNativeAt(file, at, buffer.subspan(delivered));
    if (read.failed()) return DosStatus::deviceError(critical_error::readFault);
    if (read.bytes == 0) break;
    delivered += read.bytes;
  }
  return DosStatus::success();
}

DosStatus HostSharedReads::size(std::uint64_t& bytes) {
  if (!nativeFileSize(file_, bytes)) return DosStatus::deviceError(critical_error::readFault);
  return DosStatus::success();
}

DosStatus HostSharedReads::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                  std::size_t& delivered) {
  return readNativeWhole(file_, offset, buffer, delivered);
}

}  // namespace pairplot
