#include "host/files/host_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <span>

#include "host/files/pipe_spool.hpp"
#include "host/files/standard_input.hpp"

namespace pairplot {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

std::string joined(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// What one component of a name matched in a directory.
struct Match {
  std::string name;   // the host's spelling; empty when nothing matched
  int hostError = 0;  // why the exact look-up failed, when it did not just miss
};

// The name as the user typed it wins; then the name as DOS formed it;
// otherwise the directory is searched for names that differ only in ASCII
// case, and of several the lowest in byte order is taken, so that the choice
// does not depend on the directory's order.
Match matchComponent(const std::string& directory, std::string_view component,
                     std::string_view typed) {
  struct stat info {};
  if (!typed.empty() && typed != component &&
      ::stat(joined(directory, typed).c_str(), &info) == 0) {
    return {std::string(typed), 0};
  }
  if (::stat(joined(directory, component).c_str(), &info) == 0) return {std::string(component), 0};
  if (errno != ENOENT) return {"", errno};
  Match match;
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return match;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view candidate(entry->d_name);
    if (!equalIgnoringAsciiCase(candidate, component)) continue;
    if (match.name.empty() || candidate < match.name) match.name = std::string(candidate);
  }
  ::closedir(listing);
  return match;
}

std::uint16_t dosErrorForComponent(int hostError, bool lastComponent) {
  if (hostError == ENOENT) {
    return lastComponent ? dos_error::fileNotFound : dos_error::pathNotFound;
  }
  return dosErrorForOpen(hostError);
}

// One read from a device or pipe, as a DOS read of it waits: across signals,
// and on a descriptor left non-blocking by its opener, until bytes or the end
// come. Returns the count read (0 at the end), or -1 on a read error.
ssize_t readWaiting(int fd, std::span<std::uint8_t> buffer) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return -1;
    pollfd wait{fd, POLLIN, 0};
    ::poll(&wait, 1, -1);
  }
}

bool namesADescriptor(std::string_view path) {
  return path.starts_with("/dev/fd/") || path.starts_with("/dev/std") || path.starts_with("/proc/");
}

}  // namespace

bool HostDosFiles::namesAnOpenStream(const std::string& path) { return namesADescriptor(path); }

std::uint16_t dosErrorForOpen(int hostError) {
  switch (hostError) {
    case ENOENT:
      return dos_error::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::pathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::tooManyOpenFiles;
    case ENOMEM:
      return dos_error::insufficientMemory;
    case EACCES:
    case EPERM:
    case EISDIR:
    default:
      return dos_error::accessDenied;
  }
}

HostPath resolveHostPath(std::string_view dosName, std::string_view typedName) {
  // DOS takes the name up to its terminating zero.
  if (const std::size_t zero = dosName.find('\0'); zero != std::string_view::npos) {
    dosName = dosName.substr(0, zero);
  }
  if (dosName.empty()) return {"", dos_error::fileNotFound};
  // The typed spelling counts only for the name it spells: forming the name
  // changes letter case and nothing else, so its components line up.
  typedName = typedName.substr(0, dosName.size());
  if (!equalIgnoringAsciiCase(typedName, dosName)) typedName = {};

  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= dosName.size(); ++i) {
    if (i == dosName.size() || isSeparator(dosName[i])) {
      if (i > start) components.push_back(dosName.substr(start, i - start));
      start = i + 1;
    }
  }
  // A name that ends in a separator names a directory.
  const bool endsInSeparator = isSeparator(dosName.back());
  std::string path = isSeparator(dosName.front()) ? "/" : ".";

  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size() && !endsInSeparator;
    std::string_view component = components[i];
    const std::string_view typed =
        typedName.empty()
            ? std::string_view()
            : typedName.substr(static_cast<std::size_t>(component.data() - dosName.data()),
                               component.size());
    Match match = matchComponent(path, component, typed);
    // A DOS user may type trailing blanks that the host name does not have.
    if (match.name.empty() && match.hostError == 0 && component.back() == ' ') {
      const std::size_t kept = component.find_last_not_of(' ');
      if (kept != std::string_view::npos)
        match = matchComponent(path, component.substr(0, kept + 1), typed.substr(0, kept + 1));
    }
    if (match.name.empty()) {
      const int why = match.hostError != 0 ? match.hostError : ENOENT;
      return {"", dosErrorForComponent(why, last), why};
    }
    path = path == "." ? match.name : joined(path, match.name);
    if (!last) {
      struct stat info {};
      if (::stat(path.c_str(), &info) != 0) {
        const int why = errno;
        return {"", dosErrorForComponent(why, false), why};
      }
      if (!S_ISDIR(info.st_mode)) return {"", dos_error::pathNotFound, ENOTDIR};
    }
  }
  return {path, 0};
}

HostDosFiles::HostDosFiles(std::string spoolDirectory)
    : spoolDirectory_(spoolDirectory.empty() ? "/tmp" : std::move(spoolDirectory)) {}

HostDosFiles::~HostDosFiles() {
  for (auto& [handle, file] : files_) ::close(file.fd);
  for (auto& [path, fd] : spools_) ::close(fd);
}

int HostDosFiles::openHostPath(const std::string& path, bool& characterDevice) {
  if (const auto spool = spools_.find(path); spool != spools_.end()) {
    lastOpen_.stream = true;
    const int fd = ::fcntl(spool->second, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) lastOpen_.hostError = errno;
    return fd;
  }
  // Without O_NONBLOCK the open of a device that is not ready (a serial
  // line without carrier) would wait; with it, the open itself never does.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    fd = -1;
  }
  if (fd < 0) {
    lastOpen_.hostError = errno;
    return -1;
  }
  if (S_ISDIR(info.st_mode)) {
    ::close(fd);
    lastOpen_.directory = true;  // DOS answers "access denied" for a directory
    lastOpen_.hostError = EISDIR;
    return -1;
  }
  if (S_ISFIFO(info.st_mode)) {
    // A FIFO is read as any reader reads one: from when a writer opens it
    // (at once for a pipe that has one) to when the last writer closes it.
    // The reader open already waits for the writer (poll answers once one
    // has come, even one that has gone again); a second, blocking open
    // would miss a writer that came and went before it, and wait for ever.
    pollfd writer{fd, POLLIN, 0};
    while (::poll(&writer, 1, -1) < 0 && errno == EINTR) {
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const int spool = spoolPipe(fd);
    ::close(fd);
    if (spool < 0) return -1;
    spools_.emplace(path, spool);
    return openHostPath(path, characterDevice);
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  characterDevice = S_ISCHR(info.st_mode) || S_ISSOCK(info.st_mode);
  if (characterDevice) lastOpen_.stream = true;
  return fd;
}

int HostDosFiles::spoolPipe(int fd) {
  return spoolToTemporaryFile(fd, spoolDirectory_, lastOpen_.spoolFailure, onBlockRead_);
}

DosStatus HostDosFiles::deviceHasInput(OpenFile& file, bool& hasInput) {
  hasInput = true;
  if (file.lookAhead) return DosStatus::success();
  std::uint8_t byte = 0;
  const ssize_t n = readWaiting(file.fd, std::span<std::uint8_t>(&byte, 1));
  if (n < 0) {
    hasInput = false;
    return DosStatus::deviceError(critical_error::readFault);
  }
  if (n == 0) {
    hasInput = false;
    return DosStatus::success();
  }
  file.lookAhead = byte;
  return DosStatus::success();
}

DosStatus HostDosFiles::loadBlock(OpenFile& file, std::uint64_t offset) {
  const std::uint64_t start = offset - offset % hostBlockSize;
  file.blockLoaded = false;
  file.blockStart = start;
  file.blockValid = 0;
  if (start > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - hostBlockSize) {
    file.blockLoaded = true;  // beyond any host file: nothing there
    return DosStatus::success();
  }
  if (onBlockRead_) onBlockRead_();
  while (file.blockValid < hostBlockSize) {
    const ssize_t n =
        ::pread(file.fd, file.block.data() + file.blockValid, hostBlockSize - file.blockValid,
                static_cast<off_t>(start + file.blockValid));
    if (n > 0) {
      file.blockValid += static_cast<std::size_t>(n);
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    return DosStatus::deviceError(critical_error::readFault);
  }
  file.blockLoaded = true;
  // The file's first block tells how it is written; the signs are taken
  // from the bytes the program reads anyway, once.
  if (start == 0 && file.openNumber == opens_ && !lastOpen_.signs) {
    lastOpen_.signs = signsOf(std::span<const std::uint8_t>(file.block.data(), file.blockValid));
  }
  return DosStatus::success();
}

DosStatus HostDosFiles::readDevice(OpenFile& file, std::span<std::uint8_t> buffer,
                                   std::size_t& delivered) {
  if (buffer.empty()) return DosStatus::success();
  if (file.lookAhead) {
    buffer[0] = *file.lookAhead;
    file.lookAhead.reset();
    delivered = 1;
    return DosStatus::success();
  }
  const ssize_t n = readWaiting(file.fd, buffer);
  if (n < 0) return DosStatus::deviceError(critical_error::readFault);
  delivered = static_cast<std::size_t>(n);
  return DosStatus::success();
}

DosStatus HostDosFiles::close(DosHandle handle) {
  const auto found = files_.find(handle);
  if (found == files_.end()) return DosStatus::failure(dos_error::invalidHandle);
  // A file opened for reading loses nothing on closing, whatever the host says.
  ::close(found->second.fd);
  if (lastFile_ == &found->second) lastFile_ = nullptr;
  files_.erase(found);
  return DosStatus::success();
}

}  // namespace pairplot
