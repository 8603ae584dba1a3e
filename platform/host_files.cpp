/*
 * Serves the DOS calls from host descriptors kept in files_ under handles that open hands out. The
 * other calls look their handle up there and fail with invalidHandle if it is absent. The position
 * lives in that table, not in the descriptor: seek only stores it, and read passes it to pread and
 * moves it on.
 */
#include "platform/host_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace pairplot {

// A first, plain version: names are used as given.
HostDosFiles::~HostDosFiles() {
  for (auto& [handle, file] : files_) ::close(file.fd);
}

DosStatus HostDosFiles::open(std::string_view name, DosHandle& handle) {
  // The view need not end in a zero byte, which ::open requires, so the name is copied.
  const std::string path(name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosStatus::failure(dos_error::fileNotFound);
  handle = nextHandle_++;
  files_[handle] = OpenFile{fd, 0};
  return DosStatus::success();
}

DosStatus HostDosFiles::deviceInfo(DosHandle handle, std::uint16_t& info) {
  if (!files_.contains(handle)) return DosStatus::failure(dos_error::invalidHandle);
  info = 0;
  return DosStatus::success();
}

DosStatus HostDosFiles::setDeviceInfo(DosHandle handle, std::uint16_t /*info*/) {
  if (!files_.contains(handle)) return DosStatus::failure(dos_error::invalidHandle);
  return DosStatus::success();
}

DosStatus HostDosFiles::seek(DosHandle handle, std::uint64_t offset) {
  const auto found = files_.find(handle);
  if (found == files_.end()) return DosStatus::failure(dos_error::invalidHandle);
  found->second.position = offset;
  return DosStatus::success();
}

DosStatus HostDosFiles::read(DosHandle handle, std::span<std::uint8_t> buffer,
                             std::size_t& delivered) {
  const auto found = files_.find(handle);
  if (found == files_.end()) return DosStatus::failure(dos_error::invalidHandle);
  const ssize_t n = ::pread(found->second.fd, buffer.data(), buffer.size(),
                            static_cast<off_t>(found->second.position));
  // Leaves `failed` false, so a caller must test ok(); delivered and the position stay unchanged.
  if (n < 0) return DosStatus::deviceError(critical_error::readFault);
  delivered = static_cast<std::size_t>(n);
  // From position 100, a 512-byte read that gets 40 succeeds and leaves 140; at the end of the
  // file it succeeds with 0.
  found->second.position += delivered;
  return DosStatus::success();
}

DosStatus HostDosFiles::close(DosHandle handle) {
  const auto found = files_.find(handle);
  if (found == files_.end()) return DosStatus::failure(dos_error::invalidHandle);
  ::close(found->second.fd);
  files_.erase(found);
  return DosStatus::success();
}

}  // namespace pairplot
