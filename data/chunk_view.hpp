#pragma once
// One part of a disk file shown as a whole file of its own: DOS file services
// whose one file holds the bytes from `start` up to `end` of the real one,
// read through shared reads a large block at a time. A part that starts at a
// line's start and ends after a line end gives, line for line, what reading
// the real file gives over the same bytes.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/dos_files.hpp"
#include "platform/shared_reads.hpp"

namespace pairplot {

class ChunkView : public DosFiles {
 public:
  static constexpr std::size_t blockSize = 64 * 1024;
  // An `end` for the part that goes on to wherever the file ends.
  static constexpr std::uint64_t toFileEnd = std::numeric_limits<std::uint64_t>::max();

  ChunkView() : block_(blockSize) {}

  // From now on the file is the real one's bytes start..end (exclusive).
  void show(SharedReads& reads, std::uint64_t start, std::uint64_t end);
  // Whether the real file ended before `end`: it was cut shorter since the
  // part was chosen.
  bool cutShort() const { return cutShort_; }

  DosStatus open(std::string_view name, DosHandle& handle) override;
  DosStatus deviceInfo(DosHandle handle, std::uint16_t& info) override;
  DosStatus setDeviceInfo(DosHandle handle, std::uint16_t info) override;
  DosStatus seek(DosHandle handle, std::uint64_t offset) override;
  DosStatus read(DosHandle /*handle*/, std::span<std::uint8_t> buffer,
                 std::size_t& delivered) override {
    // The usual read, wholly inside the block that holds the reads before it.
    const std::uint64_t offset = position_ - blockStart_;
    if (position_ >= blockStart_ && offset < blockValid_ && buffer.size() <= blockValid_ - offset) {
      std::copy_n(block_.data() + offset, buffer.size(), buffer.data());
      delivered = buffer.size();
      position_ += buffer.size();
      return DosStatus::success();
    }
    return readAcrossBlocks(buffer, delivered);
  }
  DosStatus close(DosHandle handle) override;

 private:
  DosStatus readAcrossBlocks(std::span<std::uint8_t> buffer, std::size_t& delivered);
  DosStatus loadBlock(std::uint64_t offset);

  SharedReads* reads_ = nullptr;
  std::uint64_t start_ = 0;
  std::uint64_t length_ = 0;
  // Offsets within the part.
  std::uint64_t position_ = 0;
  std::uint64_t blockStart_ = 0;
  std::size_t blockValid_ = 0;
  bool cutShort_ = false;
  std::vector<std::uint8_t> block_;
};

}  // namespace pairplot
