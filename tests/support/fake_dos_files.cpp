/*
 * Answers DOS file calls from contents held in memory and records what was asked. An open ties a
 * fresh handle to the stored file and a position of 0; seek and read move that position, and close
 * drops the handle. Injected statuses belong to the stored file, so they apply to each handle
 * opened on it. Shared reads take a path of their own: they carry an explicit offset and leave the
 * position and the counters alone.
 */
#include "tests/support/fake_dos_files.hpp"

#include <algorithm>

namespace pairplot::testing {

DosStatus FakeDosFiles::open(std::string_view name, DosHandle& handle) {
  openedNames.emplace_back(name);
  const auto found = files_.find(name);
  if (found == files_.end()) return DosStatus::failure(dos_error::fileNotFound);
  // A failing status is answered before a handle is made, so nothing stays open. One that did not
  // fail still opens the file and is returned below in place of plain success.
  if (found->second.openStatus) {
    if (found->second.openStatus->failed) return *found->second.openStatus;
  }
  handle = next_++;
  open_[handle] = Open{&found->second, 0, nullptr};
  if (found->second.openStatus) return *found->second.openStatus;
  return DosStatus::success();
}

DosStatus FakeDosFiles::deviceInfo(DosHandle handle, std::uint16_t& info) {
  const auto found = open_.find(handle);
  if (found == open_.end()) return DosStatus::failure(dos_error::invalidHandle);
  const FakeFile& f = *found->second.file;
  if (f.characterDevice) {
    info = device_info::isCharacterDevice;
    // The bit goes away once reads or seeks bring the position to the size.
    if (found->second.position < sizeOf(f)) info |= device_info::notAtEnd;
  } else {
    info = 0x0002;  // drive C:
  }
  return DosStatus::success();
}

DosStatus FakeDosFiles::setDeviceInfo(DosHandle handle, std::uint16_t info) {
  if (!open_.contains(handle)) return DosStatus::failure(dos_error::invalidHandle);
  deviceInfoSet.push_back(info);
  return DosStatus::success();
}

DosStatus FakeDosFiles::seek(DosHandle handle, std::uint64_t offset) {
  const auto found = open_.find(handle);
  if (found == open_.end()) return DosStatus::failure(dos_error::invalidHandle);
  if (recordSeekOffsets) seekOffsets.push_back(offset);
  // Reads move the position too: after reading 100 bytes from 0, a seek to 50 counts as backward
  // and one to 100 does not.
  if (offset < found->second.position) ++backwardSeeks;
  highestSeekOffset = std::max(highestSeekOffset, offset);
  found->second.position = offset;
  return DosStatus::success();
}

DosStatus FakeDosFiles::read(DosHandle handle, std::span<std::uint8_t> buffer,
                             std::size_t& delivered) {
  ++readCalls;
  largestRead = std::max(largestRead, buffer.size());
  delivered = 0;
  const auto found = open_.find(handle);
  if (found == open_.end()) return DosStatus::failure(dos_error::invalidHandle);
  Open& o = found->second;
  if (o.file->readStatus) return *o.file->readStatus;
  const std::uint64_t size = sizeOf(*o.file);
  if (!o.file->repeating.empty()) {
    const std::string& pattern = o.file->repeating;
    // Only the first copy can start inside the pattern: with 10 bytes and position 23 it starts at
    // 3 and takes at most 7, and later ones start at 0.
    std::size_t at = static_cast<std::size_t>(o.position % pattern.size());
    while (delivered < buffer.size() && o.position < size) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(
          {pattern.size() - at, buffer.size() - delivered, size - o.position}));
      std::copy_n(pattern.data() + at, n, buffer.data() + delivered);
      delivered += n;
      o.position += n;
      at = 0;
    }
    return DosStatus::success();
  }
  while (delivered < buffer.size() && o.position < size) {
    buffer[delivered++] =
        o.file->generator ? o.file->generator(o.position) : o.file->bytes[o.position];
    ++o.position;
  }
  return DosStatus::success();
}

SharedReads* FakeDosFiles::sharedReads(DosHandle handle) {
  const auto found = open_.find(handle);
  if (found == open_.end() || found->second.file->characterDevice) return nullptr;
  // Made on the first request and kept with the open handle, so the pointer is good until close.
  if (!found->second.shared) found->second.shared = std::make_shared<Shared>(*found->second.file);
  return found->second.shared.get();
}

DosStatus FakeDosFiles::Shared::size(std::uint64_t& bytes) {
  bytes = sizeOfFile(*file_);
  return DosStatus::success();
}

DosStatus FakeDosFiles::Shared::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer,
                                       std::size_t& delivered) {
  delivered = 0;
  const std::uint64_t size = sizeOfFile(*file_);
  if (file_->readStatus) return *file_->readStatus;
  // The end of the requested range decides: with a limit of 100, 10 bytes at 90 succeed and 11
  // fail, delivering nothing.
  if (file_->sharedReadStatus && offset + buffer.size() > file_->sharedReadFailsAt) {
    return *file_->sharedReadStatus;
  }
  while (delivered < buffer.size() && offset + delivered < size) {
    buffer[delivered] = byteOf(*file_, offset + delivered);
    ++delivered;
  }
  return DosStatus::success();
}

DosStatus FakeDosFiles::close(DosHandle handle) {
  const auto found = open_.find(handle);
  if (found == open_.end()) return DosStatus::failure(dos_error::invalidHandle);
  // Copied before the erase, which invalidates the iterator; the handle is gone even when a
  // failure is answered.
  const auto status = found->second.file->closeStatus;
  open_.erase(found);
  return status ? *status : DosStatus::success();
}

}  // namespace pairplot::testing
