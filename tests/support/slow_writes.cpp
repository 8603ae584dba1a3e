// A shared library that a test puts in front of the C library with
// LD_PRELOAD, to hold a program in the middle of writing one file while the
// test does something to it (sends a signal, starts a rival writer).
//
// A write() or pwrite() to a descriptor whose file's name (as
// /proc/self/fd shows it) holds SLOW_WRITE_NAME waits SLOW_WRITE_SECONDS
// (default 30) before it is made; the first such write creates the file
// SLOW_WRITE_READY first, so that the test knows the write has begun. Wine
// writes a Windows program's files with these calls too, so the same
// library holds a Windows build under wine. Without SLOW_WRITE_NAME every
// write goes straight through.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);
using PositionedWriteCall = ssize_t (*)(int, const void*, size_t, off_t);

bool namesTheSlowFile(int fd) {
  const char* wanted = std::getenv("SLOW_WRITE_NAME");
  if (wanted == nullptr || *wanted == '\0') return false;
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  char target[4096];
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) return false;
  target[length] = '\0';
  return std::strstr(target, wanted) != nullptr;
}

void holdIfSlow(int fd) {
  const int savedErrno = errno;
  if (namesTheSlowFile(fd)) {
    if (const char* ready = std::getenv("SLOW_WRITE_READY"); ready != nullptr && *ready != '\0') {
      const int marker = ::open(ready, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (marker >= 0) ::close(marker);
    }
    const char* seconds = std::getenv("SLOW_WRITE_SECONDS");
    const double wait = seconds != nullptr ? std::atof(seconds) : 30.0;
    // Slept whole, whatever signals come and go meanwhile.
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  errno = savedErrno;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto next = reinterpret_cast<WriteCall>(::dlsym(RTLD_NEXT, "write"));
  holdIfSlow(fd);
  return next(fd, bytes, count);
}

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  static const auto next = reinterpret_cast<PositionedWriteCall>(::dlsym(RTLD_NEXT, "pwrite"));
  holdIfSlow(fd);
  return next(fd, bytes, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t offset) {
  static const auto next = reinterpret_cast<PositionedWriteCall>(::dlsym(RTLD_NEXT, "pwrite64"));
  holdIfSlow(fd);
  return next(fd, bytes, count, offset);
}
