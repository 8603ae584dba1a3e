// The host's DOS files on Windows. A name goes to the Windows file API as
// the program forms it, converted from the console's code page: Windows
// matches names without regard to case itself, takes "/" and "\" alike, and
// gives its own device names (NUL, CON, COM1, ...) their usual meanings. A
// pipe is read once into a temporary file that Windows deletes when its last
// handle closes; both passes read that.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <span>

#include "host/files/host_files.hpp"
#include "host/files/pipe_spool.hpp"
#include "host/files/standard_input.hpp"
#include "host/windows/file_handles.hpp"
#include "host/windows/wide_text.hpp"

namespace pairplot {

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::uint16_t dosErrorForWindows(DWORD error) {
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH ||
      error == ERROR_DIRECTORY) {
    return dos_error::pathNotFound;
  }
  return dosErrorForOpen(errnoForWindowsError(error));
}

bool isDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::uint16_t dosErrorForOpen(int hostError) {
  switch (hostError) {
    case ENOENT:
      return dos_error::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return dos_error::pathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::tooManyOpenFiles;
    case ENOMEM:
      return dos_error::insufficientMemory;
    default:
      return dos_error::accessDenied;
  }
}

HostPath resolveHostPath(std::string_view dosName, std::string_view /*typedName*/) {
  // DOS takes the name up to its terminating zero.
  if (const std::size_t zero = dosName.find('\0'); zero != std::string_view::npos) {
    dosName = dosName.substr(0, zero);
  }
  if (dosName.empty()) return {"", dos_error::fileNotFound};
  const std::wstring wide = wideText(dosName, consoleCodePage());
  if (wide.empty()) return {"", dos_error::fileNotFound, ENOENT};
  // A name in the device namespace (\\.\PIPE\..., \\.\COM1) is not
  // looked at before it is opened: a look at a pipe would take the
  // connection its writer offers.
  if (wide.starts_with(L"\\\\.\\") || wide.starts_with(L"//./")) return {std::string(dosName), 0};
  // Asking for no access at all reaches files, directories and devices
  // alike without touching their contents.
  const HANDLE probe = ::CreateFileW(wide.c_str(), 0, shareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED && isDirectory(wide)) return {std::string(dosName), 0};
    return {"", dosErrorForWindows(error), errnoForWindowsError(error)};
  }
  ::CloseHandle(probe);
  return {std::string(dosName), 0};
}

HostDosFiles::HostDosFiles(std::string spoolDirectory)
    : spoolDirectory_(std::move(spoolDirectory)) {}

HostDosFiles::~HostDosFiles() {
  for (auto& [handle, file] : files_) ::_close(file.fd);
  for (auto& [path, fd] : spools_) ::_close(fd);
}

// Windows has no names for the process's open handles.
bool HostDosFiles::namesAnOpenStream(const std::string& /*path*/) { return false; }

namespace {

// Standard input is opened by its handle: a copy of it, so that closing the
// data file leaves the process's own handle as it was.
HANDLE openStandardInput() {
  const HANDLE own = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE copy = INVALID_HANDLE_VALUE;
  const HANDLE process = ::GetCurrentProcess();
  if (own == nullptr || own == INVALID_HANDLE_VALUE ||
      !::DuplicateHandle(process, own, process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  return copy;
}

HANDLE openForReading(const std::string& path) {
  if (path == standardInputPath) return openStandardInput();
  const std::wstring wide = wideText(path, consoleCodePage());
  return ::CreateFileW(wide.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int HostDosFiles::openHostPath(const std::string& path, bool& characterDevice) {
  if (const auto spool = spools_.find(path); spool != spools_.end()) {
    lastOpen_.stream = true;
    HANDLE copy = INVALID_HANDLE_VALUE;
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, handleOf(spool->second), process, &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
      lastOpen_.hostError = errnoForWindowsError(::GetLastError());
      return -1;
    }
    const int fd = descriptorFor(copy);
    if (fd < 0) lastOpen_.hostError = EMFILE;
    return fd;
  }
  const HANDLE handle = openForReading(path);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    lastOpen_.hostError = errnoForWindowsError(error);
    if (error == ERROR_ACCESS_DENIED && isDirectory(wideText(path, consoleCodePage()))) {
      lastOpen_.directory = true;  // DOS answers "access denied" for a directory
      lastOpen_.hostError = EISDIR;
    }
    return -1;
  }
  const DWORD type = ::GetFileType(handle);
  const int fd = descriptorFor(handle);
  if (fd < 0) {
    lastOpen_.hostError = EMFILE;
    return -1;
  }
  if (type == FILE_TYPE_PIPE) {
    const int spool = spoolPipe(fd);
    ::_close(fd);
    if (spool < 0) return -1;
    spools_.emplace(path, spool);
    return openHostPath(path, characterDevice);
  }
  characterDevice = type != FILE_TYPE_DISK;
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
  const long long n = readArriving(handleOf(file.fd), std::span<std::uint8_t>(&byte, 1));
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
  if (start >
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) - hostBlockSize) {
    file.blockLoaded = true;  // beyond any host file: nothing there
    return DosStatus::success();
  }
  if (onBlockRead_) onBlockRead_();
  const HANDLE handle = handleOf(file.fd);
  while (file.blockValid < hostBlockSize) {
    const long long n = readAtOffset(handle, start + file.blockValid,
                                     std::span<std::uint8_t>(file.block.data() + file.blockValid,
                                                             hostBlockSize - file.blockValid));
    if (n < 0) return DosStatus::deviceError(critical_error::readFault);
    if (n == 0) break;
    file.blockValid += static_cast<std::size_t>(n);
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
  const long long n = readArriving(handleOf(file.fd), buffer);
  if (n < 0) return DosStatus::deviceError(critical_error::readFault);
  delivered = static_cast<std::size_t>(n);
  return DosStatus::success();
}

DosStatus HostDosFiles::close(DosHandle handle) {
  const auto found = files_.find(handle);
  if (found == files_.end()) return DosStatus::failure(dos_error::invalidHandle);
  // A file opened for reading loses nothing on closing, whatever the host says.
  ::_close(found->second.fd);
  if (lastFile_ == &found->second) lastFile_ = nullptr;
  files_.erase(found);
  return DosStatus::success();
}

}  // namespace pairplot
