// What every host does with its native files the same way, over the
// primitives of its room.
#include "host/files/native_file.hpp"

#include <cerrno>

namespace pairplot {

int writeNativeWhole(NativeHandle handle, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const NativeTransfer written = writeNative(handle, bytes);
    if (written.failed()) return written.error;
    if (written.bytes == 0) return ENOSPC;
    bytes = bytes.subspan(written.bytes);
  }
  return 0;
}

int writeNativeWholeAt(NativeHandle handle, std::uint64_t offset,
                       std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const NativeTransfer written = writeNativeAt(handle, offset, bytes);
    if (written.failed()) return written.error;
    if (written.bytes == 0) return ENOSPC;
    bytes = bytes.subspan(written.bytes);
    offset += written.bytes;
  }
  return 0;
}

}  // namespace pairplot
