// Output files on a POSIX host. A link in /proc/.../fd (which /dev/stdout
// and /dev/fd/N lead to) names an open file rather than a path, and is
// written in place, through the program's own descriptor where it has it;
// a socket bound to a name is written through a connection to it. A file
// replaced is made with mkstemp beside the path, its name removed should a
// signal end the process first (temporary_name_guard.hpp), and renamed over
// the path.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/picture/output_place.hpp"
#include "host/posix/temporary_name_guard.hpp"

namespace pairplot {

namespace {

// As many links as the kernel itself follows before it gives up (ELOOP).
constexpr int maximumLinks = 40;

std::string reasonOf(int error) { return std::strerror(error); }

struct ResolvedPath {
  std::string path;
  bool descriptorLink = false;  // a link in /proc that names an open file
};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A link in /proc/.../fd names an open file, not a path: its text
// ("pipe:[4711]") cannot be followed.
bool isDescriptorLink(const std::string& path) {
  struct statfs folder {};
  return ::statfs(folderOf(path).c_str(), &folder) == 0 && folder.f_type == PROC_SUPER_MAGIC;
}

// The program's own descriptor that a descriptor link such as /dev/stdout
// stands for, when the link's number is one: a copy of it, or -1. Writing
// through it keeps what the shell set up (the offset, appending), and is
// the only way to reach a socket.
int ownDescriptorFor(const std::string& path, const struct stat& target) {
  const std::string number = path.substr(path.find_last_of('/') + 1);
  if (number.empty() || number.size() > 9 ||
      number.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  const int fd = std::stoi(number);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_dev != target.st_dev || info.st_ino != target.st_ino) {
    return -1;
  }
  return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

// A socket bound to a name in the file system: a stream connected to it.
int connectedSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

OutputPlace refused(int error) {
  OutputPlace place;
  place.error = error;
  return place;
}

OutputPlace openedInPlace(const std::string& path, const struct stat& target) {
  int fd = ownDescriptorFor(path, target);
  if (fd < 0 && S_ISSOCK(target.st_mode)) {
    fd = connectedSocket(path);
  } else if (fd < 0) {
    // A FIFO waits here for its reader, as any writer does; a regular file
    // reached through a descriptor link is written from its start.
    const int truncate = S_ISREG(target.st_mode) ? O_TRUNC : 0;
    fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | truncate);
  }
  if (fd < 0) return refused(errno);
  OutputPlace place;
  place.inPlace = NativeFile(fd);
  return place;
}

ResolvedPath followLinks(const std::string& path) {
  std::string current = path;
  for (int links = 0; links < maximumLinks; ++links) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {current, false};
    if (isDescriptorLink(current)) return {current, true};
    std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 2);
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return {current, false};
    const std::string next(target.data(), static_cast<std::size_t>(length));
    current = next.starts_with('/') ? next : folderOf(current) + "/" + next;
  }
  return {current, false};
}

OutputPlace replaced(const std::string& path, std::optional<std::uint32_t> permissions) {
  OutputPlace place;
  place.path = path;
  place.permissions = permissions;
  return place;
}

}  // namespace

OutputPlace findOutputPlace(const std::string& path) {
  const ResolvedPath resolved = followLinks(path);
  const std::string& target = resolved.path;
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    if (errno != ENOENT || resolved.descriptorLink) return refused(errno);
    return replaced(target, std::nullopt);
  }
  if (S_ISDIR(info.st_mode)) return refused(EISDIR);
  if (resolved.descriptorLink || !S_ISREG(info.st_mode)) return openedInPlace(target, info);
  return replaced(target, info.st_mode & 07777);
}

std::string replaceOutputFile(const OutputPlace& place,
                              const std::function<std::string(NativeFile)>& fill) {
  // A short name, so that a path that is valid is never made too long.
  std::string temporary = folderOf(place.path) + "/.pp-XXXXXX";
  TemporaryNameGuard guard;
  const int fd = guard.create(temporary);
  if (fd < 0) return reasonOf(errno);
  mode_t mode = place.permissions.value_or(0);
  if (!place.permissions) {
    // mkstemp creates the file for its owner only; a new file gets the usual mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string failure;
  if (::fchmod(fd, mode) != 0) failure = reasonOf(errno);
  const std::string written = fill(NativeFile(fd));
  if (failure.empty()) failure = written;
  if (failure.empty() && ::rename(temporary.c_str(), place.path.c_str()) != 0) {
    failure = reasonOf(errno);
  }
  if (!failure.empty()) ::unlink(temporary.c_str());
  guard.disarm();
  return failure;
}

}  // namespace pairplot
