// The native files of a POSIX host: descriptors. A device is opened without
// waiting for it to be ready, and read as DOS reads one, across signals and
// however its opener left it; a FIFO is opened as any reader opens one.
#include "host/files/native_file.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

namespace pairplot {

static_assert(sizeof(off_t) == sizeof(std::int64_t), "every offset of a host file fits an off_t");

namespace {

int descriptorOf(NativeHandle handle) { return static_cast<int>(handle); }

NativeOpen failedOpen(int error) {
  NativeOpen opened;
  opened.error = error;
  return opened;
}

void makeBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// A FIFO is read as any reader reads one: from when a writer opens it (at
// once for a pipe that has one) to when the last writer closes it. The
// reader open already waits for the writer (poll answers once one has come,
// even one that has gone again); a second, blocking open would miss a
// writer that came and went before it, and wait for ever.
void waitForAWriter(int fd) {
  pollfd writer{fd, POLLIN, 0};
  while (::poll(&writer, 1, -1) < 0 && errno == EINTR) {
  }
}

NativeKind kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return NativeKind::directory;
  // A socket (standard input may be one) is read once, as a pipe is.
  if (S_ISFIFO(mode) || S_ISSOCK(mode)) return NativeKind::pipe;
  if (S_ISCHR(mode)) return NativeKind::device;
  return NativeKind::disk;
}

// What an open descriptor is, with no file yet: EISDIR for a directory.
NativeOpen classified(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return failedOpen(errno);
  NativeOpen opened;
  opened.kind = kindOf(info.st_mode);
  if (opened.kind == NativeKind::directory) opened.error = EISDIR;
  return opened;
}

}  // namespace

NativeOpen openNativeFile(const std::string& path) {
  // Without O_NONBLOCK the open of a device that is not ready (a serial
  // line without carrier) would wait; with it, the open itself never does.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return failedOpen(errno);
  NativeFile file(fd);
  NativeOpen opened = classified(fd);
  if (opened.error != 0) return opened;
  if (opened.kind == NativeKind::pipe) waitForAWriter(fd);
  makeBlocking(fd);
  opened.file = std::move(file);
  return opened;
}

// Standard input is read through a copy of descriptor 0 itself, never
// opened again by a name (/dev/stdin): a pipe or a file that another user
// handed over may be closed to this one's opens, yet is readable through
// the descriptor. The copy shares the descriptor's open file, which the
// shell set up: its flags are left as they are (a read of a descriptor
// left non-blocking waits for its bytes all the same), and a FIFO has had
// its writer already. A closed standard input is no file.
NativeOpen openNativeStandardInput() {
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return failedOpen(errno == EBADF ? ENOENT : errno);
  NativeFile file(fd);
  NativeOpen opened = classified(fd);
  if (opened.error == 0) opened.file = std::move(file);
  return opened;
}

NativeOpen duplicateNativeFile(NativeHandle handle) {
  const int fd = ::fcntl(descriptorOf(handle), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return failedOpen(errno);
  NativeOpen copy;
  copy.file = NativeFile(fd);
  return copy;
}

// The open descriptors that Linux's names reach: /dev/stdin, /dev/fd/N,
// /proc/self/fd/N.
bool namesAnOpenStream(const std::string& path) {
  return path.starts_with("/dev/fd/") || path.starts_with("/dev/std") || path.starts_with("/proc/");
}

int closeNativeFile(NativeHandle handle) {
  return ::close(descriptorOf(handle)) == 0 || errno == EINTR ? 0 : errno;
}

NativeTransfer readNativeAt(NativeHandle handle, std::uint64_t offset,
                            std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t n =
        ::pread(descriptorOf(handle), buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno != EINTR) return {0, errno};
  }
}

NativeTransfer readNativeArriving(NativeHandle handle, std::span<std::uint8_t> buffer) {
  const int fd = descriptorOf(handle);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return {0, errno};
    // A descriptor left non-blocking by its opener: wait for its bytes.
    pollfd wait{fd, POLLIN, 0};
    ::poll(&wait, 1, -1);
  }
}

bool waitNativeArrival(NativeHandle handle, int limitMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  pollfd wait{descriptorOf(handle), POLLIN, 0};
  for (;;) {
    int timeout = -1;
    if (limitMs >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      timeout = static_cast<int>(std::max<long long>(left, 0));
    }
    const int ready = ::poll(&wait, 1, timeout);
    // An end (POLLHUP) or a fault is something for the read to find too.
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;
  }
}

NativeTransfer writeNativeAt(NativeHandle handle, std::uint64_t offset,
                             std::span<const std::uint8_t> bytes) {
  for (;;) {
    const ssize_t n =
        ::pwrite(descriptorOf(handle), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno != EINTR) return {0, errno};
  }
}

NativeTransfer writeNative(NativeHandle handle, std::span<const std::uint8_t> bytes) {
  for (;;) {
    const ssize_t n = ::write(descriptorOf(handle), bytes.data(), bytes.size());
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno != EINTR) return {0, errno};
  }
}

NativeStamp nativeStampOf(const std::string& path) {
  struct stat info {};
  NativeStamp stamp;
  if (::stat(path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.disk = kindOf(info.st_mode) == NativeKind::disk;
  stamp.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  stamp.written = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                  static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  // The device and the inode together name one file.
  stamp.identity =
      static_cast<std::uint64_t>(info.st_ino) ^ (static_cast<std::uint64_t>(info.st_dev) << 48);
  return stamp;
}

bool nativeFileSize(NativeHandle handle, std::uint64_t& bytes) {
  struct stat info {};
  if (::fstat(descriptorOf(handle), &info) != 0) return false;
  bytes = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
  return true;
}

}  // namespace pairplot
