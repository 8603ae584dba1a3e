#pragma once
// DOS file services on the host's file system.
//
// Names are resolved the way a DOS user expects on a case-sensitive host:
// "/" and "\" both separate components, and each component matches a host
// name without regard to ASCII case, the name as the user typed it first,
// then the name as DOS formed it. A regular file is a disk file, read
// through large host blocks behind the small reads the program makes.
//
// A pipe or FIFO can be read only once, and the program reads its file
// twice: at the first open of its name, the whole of it is read into a
// private temporary file (one without a name, in $TMPDIR), which that open
// and every later open of the same name read as a disk file. Nothing of it
// is left behind, however the process ends. Any other character device or
// socket is a character device, read as its bytes arrive.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/files/file_signs.hpp"
#include "host/files/host_shared_reads.hpp"
#include "platform/dos_files.hpp"

namespace pairplot {

// The host path a DOS name resolves to, or the DOS error code that says why
// it resolves to none.
struct HostPath {
  std::string path;
  std::uint16_t error = 0;
  int hostError = 0;  // the errno behind error, when there was one
};
// `typedName` is the name as the user typed it: where it spells a component
// in another letter case than the DOS name, a host name spelled exactly so
// wins over the others that match.
HostPath resolveHostPath(std::string_view dosName, std::string_view typedName = {});

// The DOS error code for an errno of a host open.
std::uint16_t dosErrorForOpen(int hostError);

class HostDosFiles : public DosFiles {
 public:
  // Disk files are read from the host this many bytes at a time.
  static constexpr std::size_t hostBlockSize = 64 * 1024;

  // Pipes are kept in `spoolDirectory` (empty: /tmp).
  explicit HostDosFiles(std::string spoolDirectory = {});
  HostDosFiles(const HostDosFiles&) = delete;
  HostDosFiles& operator=(const HostDosFiles&) = delete;
  ~HostDosFiles() override;

  DosStatus open(std::string_view name, DosHandle& handle) override;
  DosStatus deviceInfo(DosHandle handle, std::uint16_t& info) override;
  DosStatus setDeviceInfo(DosHandle handle, std::uint16_t info) override;
  DosStatus seek(DosHandle handle, std::uint64_t offset) override;
  DosStatus read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& delivered) override;
  DosStatus close(DosHandle handle) override;
  SharedReads* sharedReads(DosHandle handle) override;

  // Called whenever a large block has been read from the host: the program
  // is busy, and the display may want to show its progress.
  void onBlockRead(std::function<void()> callback) { onBlockRead_ = std::move(callback); }

  // The name as the user typed it, before DOS upper-cased it.
  void setTypedName(std::string typedName) { typedName_ = std::move(typedName); }

  // Opens of the DOS name `dosName` read the process's standard input, as
  // its host path /dev/stdin does: a pipe kept in a spool, a file read in
  // place, a terminal as a device.
  void readStandardInputAs(std::string dosName) { standardInputName_ = std::move(dosName); }

  // What the host said about the last name opened: for telling the user why
  // a file could not be read as meant, after the run.
  struct OpenFacts {
    std::string hostPath;  // the host file the name resolved to, if any
    int hostError = 0;     // why it could not be opened (errno), 0 when it was
    bool directory = false;
    std::string spoolFailure;  // why a pipe's data could not be kept, if it could not
    // The bytes came as a stream (standard input, a pipe, a FIFO, a device):
    // they can be changed on their way in, but no file of that name can be
    // changed in place.
    bool stream = false;
    // Signs of how the file is written, from the first block read of it.
    std::optional<FileSigns> signs;
  };
  const OpenFacts& lastOpen() const { return lastOpen_; }

 private:
  struct OpenFile {
    int fd = -1;
    std::uint64_t openNumber = 0;  // which open made it
    bool characterDevice = false;
    std::uint64_t position = 0;
    bool rawMode = false;
    // Disk files: the host block that holds recent reads.
    std::vector<std::uint8_t> block;
    std::uint64_t blockStart = 0;
    std::size_t blockValid = 0;
    bool blockLoaded = false;
    std::unique_ptr<HostSharedReads> shared;
    // Character devices: a byte taken from the host to learn whether input
    // remains, not yet handed to the program.
    std::optional<std::uint8_t> lookAhead;
  };
  DosStatus loadBlock(OpenFile& file, std::uint64_t offset);
  // Opens the host path resolved for a name, a pipe's spool for a pipe.
  int openHostPath(const std::string& path, bool& characterDevice);
  // Whether a host path is one of the host's own names for a stream the
  // process has open (/dev/fd/N on Linux).
  static bool namesAnOpenStream(const std::string& path);
  // Reads the pipe or FIFO behind fd to its end into a new spool; its
  // descriptor, or -1 with lastOpen_.spoolFailure set.
  int spoolPipe(int fd);
  DosStatus readDisk(OpenFile& file, std::span<std::uint8_t> buffer, std::size_t& delivered);
  DosStatus readDevice(OpenFile& file, std::span<std::uint8_t> buffer, std::size_t& delivered);
  // Whether a character device has input left, taking one byte ahead if needed.
  DosStatus deviceHasInput(OpenFile& file, bool& hasInput);
  std::optional<DosHandle> freeHandle() const;
  // The open file of a handle, or null. The program reads one file by many
  // small calls, so the last handle found is remembered.
  OpenFile* find(DosHandle handle) {
    if (lastFile_ != nullptr && lastHandle_ == handle) return lastFile_;
    return findInMap(handle);
  }
  OpenFile* findInMap(DosHandle handle);

  std::map<DosHandle, OpenFile> files_;
  // Points into files_, whose elements stay where they are until erased.
  OpenFile* lastFile_ = nullptr;
  DosHandle lastHandle_ = 0;
  std::function<void()> onBlockRead_;
  std::string spoolDirectory_;
  std::string typedName_;
  std::string standardInputName_;
  // The spools of the pipes read so far, by host path; closed at the end.
  std::map<std::string, int> spools_;
  OpenFacts lastOpen_;
  std::uint64_t opens_ = 0;
};

}  // namespace pairplot
