/*
 * Writes the bytes to a temporary sibling of the target, then sets its mode, closes it and renames
 * it. Each later step depends on `failure` being empty, so the first error is the one returned,
 * while the close happens regardless.
 */
#include "host/picture/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace pairplot {

std::string writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkstemp overwrites the X's in place and needs a terminated, writable string.
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return std::strerror(errno);
  std::string failure;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      failure = std::strerror(errno);
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file for its owner only; give it the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 this gives 0644.
  if (failure.empty() && ::fchmod(fd, 0666 & ~mask) != 0) failure = std::strerror(errno);
  if (::close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
  if (failure.empty() && ::rename(name.data(), path.c_str()) != 0) failure = std::strerror(errno);
  if (!failure.empty()) ::unlink(name.data());
  return failure;
}

}  // namespace pairplot
