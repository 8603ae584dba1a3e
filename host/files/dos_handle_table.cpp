// The host's DOS files as DOS keeps them, on every host: the handle table,
// device information, the opening of a name once the host has resolved it,
// the file position and the reads out of the cached block. What reaches the
// host's own files is in host_files.cpp, over the primitives of each host's
// room; resolving a name is the room's too.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include "host/files/host_files.hpp"
#include "host/files/standard_input.hpp"

namespace pairplot {

namespace {

// The first handles belong to standard input, output, error, AUX and PRN.
constexpr DosHandle firstFileHandle = 5;

// The device-information word of a file on drive C: not yet written to.
constexpr std::uint16_t diskFileInfo = 0x0042;

}  // namespace

DosStatus HostDosFiles::open(std::string_view name, DosHandle& handle) {
  lastOpen_ = OpenFacts{};
  const bool standardInput = !standardInputName_.empty() && name == standardInputName_;
  const HostPath resolved = standardInput ? HostPath{std::string(standardInputPath), 0}
                                          : resolveHostPath(name, typedName_);
  lastOpen_.hostError = resolved.hostError;
  if (resolved.error != 0) return DosStatus::failure(resolved.error);
  lastOpen_.hostPath = resolved.path;
  // Standard input, and the open streams that the host's own names reach,
  // are streams, whatever they turn out to be.
  lastOpen_.stream = standardInput || namesAnOpenStream(resolved.path);
  const std::optional<DosHandle> free = freeHandle();
  if (!free) return DosStatus::failure(dos_error::tooManyOpenFiles);

  NativeOpen opened = openHostPath(resolved.path, standardInput);
  if (!opened.file.isOpen()) {
    if (!lastOpen_.spoolFailure.empty()) return DosStatus::deviceError(critical_error::writeFault);
    if (lastOpen_.directory) return DosStatus::failure(dos_error::accessDenied);
    return DosStatus::failure(dosErrorForOpen(lastOpen_.hostError));
  }
  OpenFile file;
  file.native = std::move(opened.file);
  file.openNumber = ++opens_;
  file.characterDevice = opened.kind == NativeKind::device;
  file.standardInput = standardInput;
  if (!file.characterDevice) file.block.resize(hostBlockSize);
  handle = *free;
  files_.emplace(handle, std::move(file));
  return DosStatus::success();
}

std::optional<DosHandle> HostDosFiles::freeHandle() const {
  // DOS hands out the lowest free handle.
  DosHandle handle = firstFileHandle;
  for (const auto& [used, file] : files_) {
    if (used != handle) break;
    if (handle == std::numeric_limits<DosHandle>::max()) return std::nullopt;
    ++handle;
  }
  return handle;
}

HostDosFiles::OpenFile* HostDosFiles::findInMap(DosHandle handle) {
  const auto found = files_.find(handle);
  if (found == files_.end()) return nullptr;
  lastHandle_ = handle;
  lastFile_ = &found->second;
  return lastFile_;
}

DosStatus HostDosFiles::deviceInfo(DosHandle handle, std::uint16_t& info) {
  OpenFile* const open = find(handle);
  if (open == nullptr) return DosStatus::failure(dos_error::invalidHandle);
  OpenFile& file = *open;
  if (!file.characterDevice) {
    info = diskFileInfo;
    return DosStatus::success();
  }
  bool hasInput = false;
  const DosStatus status = deviceHasInput(file, hasInput);
  info = device_info::isCharacterDevice;
  if (hasInput) info |= device_info::notAtEnd;
  if (file.rawMode) info |= device_info::rawMode;
  return status;
}

DosStatus HostDosFiles::setDeviceInfo(DosHandle handle, std::uint16_t info) {
  OpenFile* const file = find(handle);
  if (file == nullptr) return DosStatus::failure(dos_error::invalidHandle);
  if (!file->characterDevice) return DosStatus::failure(dos_error::invalidFunction);
  // Raw mode only says that DOS passes the bytes through unprocessed, which
  // the host does anyway.
  file->rawMode = (info & device_info::rawMode) != 0;
  return DosStatus::success();
}

DosStatus HostDosFiles::seek(DosHandle handle, std::uint64_t offset) {
  OpenFile* const file = find(handle);
  if (file == nullptr) return DosStatus::failure(dos_error::invalidHandle);
  file->position = offset;  // a device has no position: no effect on it
  return DosStatus::success();
}

DosStatus HostDosFiles::readDisk(OpenFile& file, std::span<std::uint8_t> buffer,
                                 std::size_t& delivered) {
  while (delivered < buffer.size()) {
    const bool cached = file.blockLoaded && file.position >= file.blockStart &&
                        file.position < file.blockStart + file.blockValid;
    if (!cached) {
      // Past the cached data the host is asked again, so a file that grows
      // while it is read shows its new bytes as DOS would.
      if (const DosStatus status = loadBlock(file, file.position); !status.ok()) return status;
      if (file.position >= file.blockStart + file.blockValid) break;  // the end of the file
    }
    const auto offset = static_cast<std::size_t>(file.position - file.blockStart);
    const std::size_t count = std::min(buffer.size() - delivered, file.blockValid - offset);
    std::memcpy(buffer.data() + delivered, file.block.data() + offset, count);
    delivered += count;
    file.position += count;
    if (file.blockValid < hostBlockSize && offset + count == file.blockValid) break;
  }
  return DosStatus::success();
}

DosStatus HostDosFiles::read(DosHandle handle, std::span<std::uint8_t> buffer,
                             std::size_t& delivered) {
  delivered = 0;
  OpenFile* const open = find(handle);
  if (open == nullptr) return DosStatus::failure(dos_error::invalidHandle);
  OpenFile& file = *open;
  // A read of no bytes delivers none, wherever the file stands; its buffer
  // may be no memory at all.
  if (buffer.empty()) return DosStatus::success();
  if (file.characterDevice) return readDevice(file, buffer, delivered);
  // The usual read, wholly inside the block that holds the reads before it.
  if (file.blockLoaded && file.position >= file.blockStart) {
    const std::uint64_t offset = file.position - file.blockStart;
    if (offset < file.blockValid && buffer.size() <= file.blockValid - offset) {
      std::memcpy(buffer.data(), file.block.data() + offset, buffer.size());
      delivered = buffer.size();
      file.position += buffer.size();
      return DosStatus::success();
    }
  }
  return readDisk(file, buffer, delivered);
}

SharedReads* HostDosFiles::sharedReads(DosHandle handle) {
  OpenFile* const file = find(handle);
  if (file == nullptr || file->characterDevice) return nullptr;
  if (!file->shared) file->shared = std::make_unique<HostSharedReads>(file->native.handle());
  return file->shared.get();
}

}  // namespace pairplot
