#include "host/web/page_files.hpp"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "host/files/file_signs.hpp"

namespace pairplot {

namespace {

// DOS handles 0 to 4 are the standard devices; files get the next ones.
constexpr DosHandle firstFileHandle = 5;
constexpr std::size_t mostOpenFiles = 15;
// The host's files judge a file by its first block read: the same here.
constexpr std::size_t signBlock = 64 * 1024;

bool isSeparator(char c) { return c == '/' || c == '\\'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return upper(x) == upper(y); });
}

// Whether a name's last component finds the file: as spelled, or without
// trailing blanks that the file's name does not have.
bool findsFile(std::string_view component, std::string_view fileName) {
  if (equalIgnoringAsciiCase(component, fileName)) return true;
  const std::size_t kept = component.find_last_not_of(' ');
  return kept != std::string_view::npos && kept + 1 < component.size() &&
         equalIgnoringAsciiCase(component.substr(0, kept + 1), fileName);
}

std::vector<std::string_view> componentsOf(std::string_view name) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || isSeparator(name[i])) {
      if (i > start) components.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

}  // namespace

std::uint16_t PageFiles::lookUp(std::string_view dosName) const {
  if (const std::size_t zero = dosName.find('\0'); zero != std::string_view::npos) {
    dosName = dosName.substr(0, zero);
  }
  if (dosName.empty()) return dos_error::fileNotFound;
  // The file lies in the current directory, and nothing else does: not at
  // the root, and in no directory of another name.
  if (isSeparator(dosName.front())) {
    return componentsOf(dosName).size() > 1 ? dos_error::pathNotFound : dos_error::fileNotFound;
  }
  const std::vector<std::string_view> components = componentsOf(dosName);
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    if (components[i] != ".") return dos_error::pathNotFound;
  }
  if (!findsFile(components.back(), fileName_)) return dos_error::fileNotFound;
  // A name that ends in a separator names a directory, which the file is not.
  return isSeparator(dosName.back()) ? dos_error::pathNotFound : std::uint16_t{0};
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
