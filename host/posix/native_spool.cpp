// A pipe's spool on a POSIX host: a file without a name (O_TMPFILE), or,
// where the file system cannot make one, a file made and removed at once,
// so nothing is left behind however the process ends.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "host/files/native_file.hpp"

namespace pairplot {

namespace {

// The folder for temporary files when none is asked for.
constexpr const char* temporaryFolder = "/tmp";

// A file in `folder` that no name reaches; -1 with `error` set on failure.
int createUnnamedFile(const std::string& folder, int& error) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  error = errno;
  // File systems without O_TMPFILE say so with one of these.
  if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) return -1;
  std::string pattern = folder + "/pairplot-pipe-XXXXXX";
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named < 0) {
    error = errno;
    return -1;
  }
  ::unlink(pattern.c_str());
  return named;
}

}  // namespace

NativeSpool createNativeSpool(const std::string& folder) {
  NativeSpool spool;
  spool.folder = folder.empty() ? temporaryFolder : folder;
  const int fd = createUnnamedFile(spool.folder, spool.error);
  if (fd >= 0) spool.file = NativeFile(fd);
  return spool;
}

// The space as the file system tells it for users without privileges
// (f_bavail): the blocks kept for root are no room for a spool.
bool nativeSpoolSpace(NativeHandle spool, const std::string& /*folder*/, NativeSpace& space) {
  struct statvfs facts {};
  if (::fstatvfs(static_cast<int>(spool), &facts) != 0) return false;
  space.total = std::uint64_t{facts.f_blocks} * facts.f_frsize;
  space.available = std::uint64_t{facts.f_bavail} * facts.f_frsize;
  return true;
}

}  // namespace pairplot
