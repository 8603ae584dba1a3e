#include "host/files/pipe_spool.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pairplot {

namespace {

constexpr std::size_t spoolBlockSize = 64 * 1024;

std::string reason(int error) { return std::strerror(error); }

// A file in `directory` that no name reaches.
int createUnnamedFile(const std::string& directory, int& error) {
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  error = errno;
  // File systems without O_TMPFILE say so with one of these.
  if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) return -1;
  std::string pattern = directory + "/pairplot-pipe-XXXXXX";
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named < 0) {
    error = errno;
    return -1;
  }
  ::unlink(pattern.c_str());
  return named;
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t count, int& error) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      return false;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

int spoolToTemporaryFile(int from, const std::string& directory, std::string& failure,
                         const std::function<void()>& onBlock) {
  int error = 0;
  const int spool = createUnnamedFile(directory, error);
  if (spool < 0) {
    failure = "cannot make a temporary file in " + directory +
              " to keep what the pipe holds: " + reason(error);
    return -1;
  }
  std::vector<std::uint8_t> block(spoolBlockSize);
  for (;;) {
    const ssize_t n = ::read(from, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failure = "cannot read the pipe: " + reason(errno);
      break;
    }
    if (n == 0) return spool;
    if (!writeAll(spool, block.data(), static_cast<std::size_t>(n), error)) {
      failure = "cannot keep what the pipe holds in " + directory + ": " + reason(error);
      break;
    }
    if (onBlock) onBlock();
  }
  ::close(spool);
  return -1;
}

}  // namespace pairplot
