#include "host/web/page_files.hpp"

#include <algorithm>
#include <cerrno>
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
// The host's files judge a file by its first block read: the same here.
constexpr std::size_t signBlock = 64 * 1024;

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
  open_[next] = 0;
  handle = next;
  lastOpen_.hostPath = fileName_;
  lastOpen_.signs = signsOf(bytes_.first(std::min(bytes_.size(), signBlock)));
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
  file->second = offset;
  return DosStatus::success();
}

DosStatus PageFiles::read(DosHandle handle, std::span<std::uint8_t> buffer,
                          std::size_t& delivered) {
  delivered = 0;
  const auto file = open_.find(handle);
  if (file == open_.end()) return DosStatus::failure(dos_error::invalidHandle);
  const std::uint64_t position = file->second;
  if (position >= bytes_.size()) return DosStatus::success();
  delivered =
      static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), bytes_.size() - position));
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position), delivered, buffer.begin());
  file->second = position + delivered;
  return DosStatus::success();
}

DosStatus PageFiles::close(DosHandle handle) {
  if (open_.erase(handle) == 0) return DosStatus::failure(dos_error::invalidHandle);
  return DosStatus::success();
}

}  // namespace pairplot
