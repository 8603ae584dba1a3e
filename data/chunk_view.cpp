/*
 * Serves one byte range of a larger file as if it were a file of its own, under a single fixed
 * handle. show chooses the range, and positions then count from its start. Reads are answered from
 * one held block, which loadBlock replaces when the position leaves it.
 */
#include "data/chunk_view.hpp"

#include <algorithm>

namespace pairplot {

namespace {
constexpr DosHandle partHandle = 5;
// A file on drive C: not yet written to, as the host's disk files answer.
constexpr std::uint16_t diskFileInfo = 0x0042;
}  // namespace

void ChunkView::show(SharedReads& reads, std::uint64_t start, std::uint64_t end) {
  reads_ = &reads;
  start_ = start;
  // With toFileEnd as the end this is no real size but the distance to the largest offset, the
  // value loadBlock compares with to recognise an open-ended part.
  length_ = end - start;
  position_ = 0;
  blockStart_ = 0;
  // Nothing counts as held now, so bytes of the part shown before cannot be delivered for this
  // one.
  blockValid_ = 0;
  cutShort_ = false;
}

DosStatus ChunkView::open(std::string_view /*name*/, DosHandle& handle) {
  handle = partHandle;
  position_ = 0;
  return DosStatus::success();
}

DosStatus ChunkView::deviceInfo(DosHandle handle, std::uint16_t& info) {
  if (handle != partHandle) return DosStatus::failure(dos_error::invalidHandle);
  info = diskFileInfo;
  return DosStatus::success();
}

DosStatus ChunkView::setDeviceInfo(DosHandle /*handle*/, std::uint16_t /*info*/) {
  return DosStatus::failure(dos_error::invalidFunction);
}

DosStatus ChunkView::seek(DosHandle handle, std::uint64_t offset) {
  if (handle != partHandle) return DosStatus::failure(dos_error::invalidHandle);
  position_ = offset;
  return DosStatus::success();
}

DosStatus ChunkView::close(DosHandle handle) {
  if (handle != partHandle) return DosStatus::failure(dos_error::invalidHandle);
  return DosStatus::success();
}

DosStatus ChunkView::loadBlock(std::uint64_t offset) {
  // Blocks start at multiples of blockSize within the part: offset 70000 gives 65536.
  blockStart_ = offset - offset % blockSize;
  blockValid_ = 0;
  if (blockStart_ >= length_) return DosStatus::success();
  const std::uint64_t wanted = std::min<std::uint64_t>(blockSize, length_ - blockStart_);
  if (start_ > toFileEnd - blockStart_) return DosStatus::success();  // beyond any file
  const DosStatus status =
      reads_->readAt(start_ + blockStart_,
                     std::span(block_.data(), static_cast<std::size_t>(wanted)), blockValid_);
  if (!status.ok()) {
    blockValid_ = 0;
    return status;
  }
  // A part that goes to the file's end ends wherever the file does; any
  // other part should have had all its bytes.
  if (blockValid_ < wanted && length_ != toFileEnd - start_) cutShort_ = true;
  return DosStatus::success();
}

// A read of 10 bytes at position 65530 copies 6 from the first block and 4 from the next. At the
// part's end it succeeds with fewer bytes than asked for, perhaps none.
DosStatus ChunkView::readAcrossBlocks(std::span<std::uint8_t> buffer, std::size_t& delivered) {
  delivered = 0;
  while (delivered < buffer.size()) {
    const bool held = position_ >= blockStart_ && position_ < blockStart_ + blockValid_;
    if (!held) {
      if (const DosStatus status = loadBlock(position_); !status.ok()) return status;
      if (position_ >= blockStart_ + blockValid_) break;  // the end of the part
    }
    const auto offset = static_cast<std::size_t>(position_ - blockStart_);
    const std::size_t count = std::min(buffer.size() - delivered, blockValid_ - offset);
    std::copy_n(block_.data() + offset, count, buffer.data() + delivered);
    delivered += count;
    position_ += count;
  }
  return DosStatus::success();
}

}  // namespace pairplot
