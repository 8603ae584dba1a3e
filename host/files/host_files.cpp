// The host's DOS files where they reach the host's own: the opening of a
// resolved path (a pipe's spool in its place), the blocks read of a disk
// file, the reads of a device and its look-ahead, the closing. The calls
// that differ between hosts are the room's (native_file.hpp); the DOS
// handle table is in dos_handle_table.cpp.
#include <span>
#include <string>
#include <utility>

#include "host/files/host_files.hpp"
#include "host/files/pipe_spool.hpp"

namespace pairplot {

HostDosFiles::HostDosFiles(std::string spoolDirectory)
    : spoolDirectory_(std::move(spoolDirectory)) {}

// The open files and the spools close with their members.
HostDosFiles::~HostDosFiles() = default;

GrowingSpool* HostDosFiles::spoolStandardInput() {
  if (standardInputSpool_) return standardInputSpool_.get();
  NativeOpen input = openNativeStandardInput();
  if (!input.file.isOpen() || input.kind != NativeKind::pipe) return nullptr;
  auto spool = std::make_unique<GrowingSpool>(input.file.handle(), spoolDirectory_, spoolLimit_);
  if (!spool->isOpen()) return nullptr;
  standardInputPipe_ = std::move(input.file);
  standardInputSpool_ = std::move(spool);
  return standardInputSpool_.get();
}

NativeOpen HostDosFiles::openHostPath(const std::string& path, bool standardInput) {
  if (standardInput && standardInputSpool_) {
    lastOpen_.stream = true;
    if (!standardInputSpool_->isOpen()) {
      lastOpen_.spoolFailure = standardInputSpool_->failure();
      return {};
    }
    NativeOpen copy = duplicateNativeFile(standardInputSpool_->file());
    if (!copy.file.isOpen()) lastOpen_.hostError = copy.error;
    return copy;
  }
  if (const auto spool = spools_.find(path); spool != spools_.end()) {
    lastOpen_.stream = true;
    NativeOpen copy = duplicateNativeFile(spool->second.handle());
    if (!copy.file.isOpen()) lastOpen_.hostError = copy.error;
    return copy;
  }
  NativeOpen opened = standardInput ? openNativeStandardInput() : openNativeFile(path);
  if (!opened.file.isOpen()) {
    lastOpen_.hostError = opened.error;
    // DOS answers "access denied" for a directory.
    if (opened.kind == NativeKind::directory) lastOpen_.directory = true;
    return opened;
  }
  if (opened.kind == NativeKind::pipe) {
    const bool kept = spoolPipe(path, opened.file.handle());
    opened.file.close();
    if (!kept) return {};
    return openHostPath(path, standardInput);
  }
  if (opened.kind == NativeKind::device) lastOpen_.stream = true;
  return opened;
}

bool HostDosFiles::spoolPipe(const std::string& path, NativeHandle pipe) {
  NativeFile spool = spoolToTemporaryFile(pipe, spoolDirectory_, spoolLimit_,
                                          lastOpen_.spoolFailure, onBlockRead_);
  if (!spool.isOpen()) return false;
  spools_.emplace(path, std::move(spool));
  return true;
}

DosStatus HostDosFiles::deviceHasInput(OpenFile& file, bool& hasInput) {
  hasInput = true;
  if (file.lookAhead) return DosStatus::success();
  std::uint8_t byte = 0;
  const NativeTransfer read = readArriving(file, std::span<std::uint8_t>(&byte, 1));
  if (read.failed()) {
    hasInput = false;
    return DosStatus::deviceError(critical_error::readFault);
  }
  if (read.bytes == 0) {
    hasInput = false;
    return DosStatus::success();
  }
  file.lookAhead = byte;
  return DosStatus::success();
}

NativeTransfer HostDosFiles::readArriving(OpenFile& file, std::span<std::uint8_t> buffer) {
  const NativeHandle handle = file.native.handle();
  if (!file.standardInput || inputWatcher_ == nullptr) return readNativeArriving(handle, buffer);
  constexpr int waitingReportMs = 100;
  while (!waitNativeArrival(handle, waitingReportMs)) inputWatcher_->waiting(file.taken);
  const NativeTransfer read = readNativeArriving(handle, buffer);
  if (!read.failed()) {
    file.taken += read.bytes;
    inputWatcher_->came(buffer.first(read.bytes));
  }
  return read;
}

DosStatus HostDosFiles::loadBlock(OpenFile& file, std::uint64_t offset) {
  const std::uint64_t start = offset - offset % hostBlockSize;
  file.blockLoaded = false;
  file.blockStart = start;
  file.blockValid = 0;
  if (start > largestNativeOffset - hostBlockSize) {
    file.blockLoaded = true;  // beyond any host file: nothing there
    return DosStatus::success();
  }
  if (onBlockRead_) onBlockRead_();
  if (const DosStatus status =
          readNativeWhole(file.native.handle(), start, file.block, file.blockValid);
      !status.ok()) {
    return status;
  }
  file.blockLoaded = true;
  // The file's first block tells how it is written; the signs are taken
  // from the bytes the program reads anyway, once.
  if (start == 0 && file.openNumber == opens_ && !lastOpen_.signs) {
    lastOpen_.signs = signsOf(std::span<const std::uint8_t>(file.block.data(), file.blockValid));
  }
  return DosStatus::success();
}

DosStatus HostDosFiles::readDevice(OpenFile& file, std::span<std::uint8_t> buffer,
                                   std::size_t& delivered) {
  if (buffer.empty()) return DosStatus::success();
  if (file.lookAhead) {
    buffer[0] = *file.lookAhead;
    file.lookAhead.reset();
    delivered = 1;
    return DosStatus::success();
  }
  const NativeTransfer read = readArriving(file, buffer);
  if (read.failed()) return DosStatus::deviceError(critical_error::readFault);
  delivered = read.bytes;
  return DosStatus::success();
}

DosStatus HostDosFiles::close(DosHandle handle) {
  const auto found = files_.find(handle);
  if (found == files_.end()) return DosStatus::failure(dos_error::invalidHandle);
  // A file opened for reading loses nothing on closing, whatever the host says.
  if (lastFile_ == &found->second) lastFile_ = nullptr;
  files_.erase(found);
  return DosStatus::success();
}

}  // namespace pairplot
