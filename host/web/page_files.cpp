#include "host/web/page_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "host/files/dos_names.hpp"
#include "host/files/file_signs.hpp"

namespace pairplot {

namespace {

// DOS handles 0 to 4 are the standard devices; files get the next ones.
constexpr DosHandle firstFileHandle = 5;
constexpr std::size_t mostOpenFiles = 15;
// The host's files judge a file by its first block read: by as many bytes here.
constexpr std::size_t signBlock = HostDosFiles::hostBlockSize;

// The page's one folder, the current one: it holds itself and the picked
// file. Nothing else exists: not the root, not the parent folder.
class PickedFileFolder final : public FolderLookUp {
 public:
  explicit PickedFileFolder(const std::string& fileName) : fileName_(fileName) {}

  FolderEntry entry(const std::string& folder, std::string_view name) const override {
    if (folder == ".") {
      if (name == ".") return {0, true};
      if (name == fileName_) return {0, false};
    }
    return {ENOENT, false};
  }

  void forEachName(const std::string& folder,
                   const std::function<void(std::string_view)>& visit) const override {
    if (folder == ".") visit(fileName_);
  }

 private:
  const std::string& fileName_;
};

}  // namespace

std::uint16_t PageFiles::lookUp(std::string_view dosName) const {
  const HostPath found = resolveDosName(dosName, {}, PickedFileFolder(fileName_));
  if (found.error != 0) return found.error;
  // A name that reaches the folder itself finds no file either.
  return found.path == fileName_ ? std::uint16_t{0} : dos_error::fileNotFound;
}

DosStatus PageFiles::open(std::string_view name, DosHandle& handle) {
  lastOpen_ = {};
  if (const std::uint16_t error = lookUp(name); error != 0) {
    lastOpen_.hostError = error == dos_error::pathNotFound ? ENOTDIR : ENOENT;
    return DosStatus::failure(error);
  }
  if (open_.size() >= mostOpenFiles) return DosStatus::failure(dos_error::tooManyOpenFiles);
  DosHandle next = firstFileHandle;
  while (open_.contains(next)) ++next;
  for (auto& [other, file] : open_) file.latestOpen = false;
  open_[next].latestOpen = true;
  handle = next;
  lastOpen_.hostPath = fileName_;
  return DosStatus::success();
}

DosStatus PageFiles::deviceInfo(DosHandle handle, std::uint16_t& info) {
  if (!open_.contains(handle)) return DosStatus::failure(dos_error::invalidHandle);
  info = 0;  // a disk file on the current drive
  return DosStatus::success();
}

DosStatus PageFiles::setDeviceInfo(DosHandle handle, std::uint16_t /*info*/) {
  if (!open_.contains(handle)) return DosStatus::failure(dos_error::invalidHandle);
  return DosStatus::success();
}

DosStatus PageFiles::seek(DosHandle handle, std::uint64_t offset) {
  const auto file = open_.find(handle);
  if (file == open_.end()) return DosStatus::failure(dos_error::invalidHandle);
  file->second.position = offset;
  return DosStatus::success();
}

DosStatus PageFiles::loadBlock(OpenFile& file) {
  const std::uint64_t start = file.position - file.position % blockSize;
  file.blockLoaded = false;
  file.blockStart = start;
  file.blockValid = 0;
  file.block.resize(blockSize);
  const PickedFile::Read read = file_->readAt(start, file.block);
  if (read.refused) {
    if (!refusedAt_) refusedAt_ = start;
    return DosStatus::deviceError(critical_error::readFault);
  }
  file.blockValid = std::min(read.bytes, blockSize);
  file.blockLoaded = true;
  // The file's first block tells how it is written, as the host's first
  // block does: the signs are taken from the bytes the program reads anyway.
  if (start == 0 && file.latestOpen && !lastOpen_.signs) {
    lastOpen_.signs = signsOf(
        std::span<const std::uint8_t>(file.block.data(), std::min(file.blockValid, signBlock)));
  }
  return DosStatus::success();
}

DosStatus PageFiles::read(DosHandle handle, std::span<std::uint8_t> buffer,
                          std::size_t& delivered) {
  delivered = 0;
  const auto found = open_.find(handle);
  if (found == open_.end()) return DosStatus::failure(dos_error::invalidHandle);
  OpenFile& file = found->second;
  // A read of no bytes copies nothing (and may come with no buffer at all).
  if (buffer.empty()) return DosStatus::success();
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
  while (delivered < buffer.size()) {
    const bool cached = file.blockLoaded && file.position >= file.blockStart &&
                        file.position < file.blockStart + file.blockValid;
    if (!cached) {
      // A short block is the file's last: the browser's file keeps the size
      // it had when it was picked, so there is nothing after it to ask for.
      if (file.blockLoaded && file.blockValid < blockSize &&
          file.position == file.blockStart + file.blockValid) {
        break;
      }
      if (const DosStatus status = loadBlock(file); !status.ok()) return status;
      if (file.position >= file.blockStart + file.blockValid) break;  // the end of the file
    }
    const auto offset = static_cast<std::size_t>(file.position - file.blockStart);
    const std::size_t count = std::min(buffer.size() - delivered, file.blockValid - offset);
    std::memcpy(buffer.data() + delivered, file.block.data() + offset, count);
    delivered += count;
    file.position += count;
    if (file.blockValid < blockSize && offset + count == file.blockValid) break;
  }
  return DosStatus::success();
}

DosStatus PageFiles::close(DosHandle handle) {
  if (open_.erase(handle) == 0) return DosStatus::failure(dos_error::invalidHandle);
  return DosStatus::success();
}

}  // namespace pairplot
