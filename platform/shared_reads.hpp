#pragma once
// Reads of an open disk file at any offset, from several threads at once.
// DOS has no such service; the host gives it so that the passes can read
// parts of a large file side by side. The DOS handle's own position is left
// as it is.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/dos_files.hpp"

namespace pairplot {

class SharedReads {
 public:
  virtual ~SharedReads() = default;
  // The file's size now, in bytes.
  virtual DosStatus size(std::uint64_t& bytes) = 0;
  // Up to buffer.size() bytes from `offset` on; fewer only at the end of the
  // file. Safe to call from any thread while the handle stays open.
  virtual DosStatus readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                           std::size_t& delivered) = 0;
};

}  // namespace pairplot
