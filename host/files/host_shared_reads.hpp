#pragma once
// Reads of an open host file at any offset from any thread: reads at an
// offset, which move no file position and so need no lock.
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/files/native_file.hpp"
#include "platform/shared_reads.hpp"

namespace pairplot {

// Reads `buffer` from `offset` on, a read at a time, until it is full or
// the file ends; `delivered` says how much came. Offsets beyond any host
// file hold nothing.
DosStatus readNativeWhole(NativeHandle file, std::uint64_t offset, std::span<std::uint8_t> buffer,
                          std::size_t& delivered);

class HostSharedReads : public SharedReads {
 public:
  // `file` stays owned by the caller and open while this object is used.
  explicit HostSharedReads(NativeHandle file) : file_(file) {}

  DosStatus size(std::uint64_t& bytes) override;
  DosStatus readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                   std::size_t& delivered) override;

 private:
  NativeHandle file_;
};

}  // namespace pairplot
