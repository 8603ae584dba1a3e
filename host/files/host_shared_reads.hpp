#pragma once
// Reads of an open host file at any offset from any thread: pread on the
// file's descriptor, which moves no file position and so needs no lock.
#include "platform/shared_reads.hpp"

namespace pairplot {

class HostSharedReads : public SharedReads {
 public:
  // `fd` stays owned by the caller and open while this object is used.
  explicit HostSharedReads(int fd) : fd_(fd) {}

  DosStatus size(std::uint64_t& bytes) override;
  DosStatus readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                   std::size_t& delivered) override;

 private:
  int fd_;
};

}  // namespace pairplot
