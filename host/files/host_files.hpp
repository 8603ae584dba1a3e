#pragma once
// DOS file services on the host's file system, written once for every host
// over the primitives of its room (native_file.hpp).
//
// A name is resolved by the host's room (resolveHostPath), as a DOS user
// expects of that host's names: where they are case-sensitive, through the
// DOS name resolver (dos_names.hpp). A disk file is read through large host blocks behind the
// small reads the program makes.
//
// A pipe or FIFO can be read only once, and the program reads its file
// twice: at the first open of its name, the whole of it is read into a
// private temporary file (the host's own kind, which nothing reaches once
// the process has ended, however it ends), which that open and every later
// open of the same name read as a disk file. A pipe that would take the
// spool's file system below its margin of free space, or beyond the limit
// set, is not kept: its open fails, saying why. Any other character device or
// socket is a character device, read as its bytes arrive.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/dos_names.hpp"
#include "host/files/file_signs.hpp"
#include "host/files/host_shared_reads.hpp"
#include "host/files/native_file.hpp"
#include "host/files/pipe_spool.hpp"
#include "host/files/standard_input.hpp"
#include "platform/dos_files.hpp"

namespace pairplot {

// The host path a DOS name resolves to, as this host's room finds it.
// `typedName` is the name as the user typed it: where the host's names are
// case-sensitive and it spells a component in another letter case than the
// DOS name, a host name spelled exactly so wins over the others that match.
HostPath resolveHostPath(std::string_view dosName, std::string_view typedName = {});

class HostDosFiles : public DosFiles {
 public:
  // Disk files are read from the host this many bytes at a time.
  static constexpr std::size_t hostBlockSize = 64 * 1024;

  // Pipes are kept in `spoolDirectory` (empty: the host's folder for
  // temporary files).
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

  // The most a pipe's spool may hold; with none, it is kept up to its file
  // system's margin (pipe_spool.hpp).
  void limitSpools(std::optional<SpoolLimit> limit) { spoolLimit_ = std::move(limit); }

  // The name as the user typed it, before DOS upper-cased it.
  void setTypedName(std::string typedName) { typedName_ = std::move(typedName); }

  // Opens of the DOS name `dosName` read the process's standard input: a
  // pipe kept in a spool, a file read in place, a terminal as a device.
  void readStandardInputAs(std::string dosName) { standardInputName_ = std::move(dosName); }

  // Standard input, when it is a pipe, kept from now on in a spool that
  // grows as its data arrive (each take of the spool's): the opens of the
  // name that reads standard input read the spool as it then stands, and
  // one after a failure fails as an open of a pipe that cannot be kept
  // does. Null, and nothing changed, when standard input is no pipe or no
  // spool can be made: its opens then read it as they would have.
  GrowingSpool* spoolStandardInput();

  // Told how each read of standard input as a device (the keyboard) gets
  // on while it waits; null: nobody.
  void watchStandardInput(StandardInputWatcher* watcher) { inputWatcher_ = watcher; }

  // What the host said about the last name opened: for telling the user why
  // a file could not be read as meant, after the run.
  struct OpenFacts {
    std::string hostPath;  // the host file the name resolved to, if any
    int hostError = 0;     // why it could not be opened (an errno value), 0 when it was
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
    NativeFile native;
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
    // Opened as standard input, and the bytes taken from it so far.
    bool standardInput = false;
    std::uint64_t taken = 0;
  };
  DosStatus loadBlock(OpenFile& file, std::uint64_t offset);
  // Opens the host path resolved for a name (standard input when
  // `standardInput`), a pipe's spool for a pipe; with no file open,
  // lastOpen_ says why.
  NativeOpen openHostPath(const std::string& path, bool standardInput);
  // Reads the pipe or FIFO `pipe` to its end into a new spool, kept for
  // `path`; false with lastOpen_.spoolFailure set.
  bool spoolPipe(const std::string& path, NativeHandle pipe);
  DosStatus readDisk(OpenFile& file, std::span<std::uint8_t> buffer, std::size_t& delivered);
  DosStatus readDevice(OpenFile& file, std::span<std::uint8_t> buffer, std::size_t& delivered);
  // Whether a character device has input left, taking one byte ahead if needed.
  DosStatus deviceHasInput(OpenFile& file, bool& hasInput);
  // One read of a device as its bytes arrive; standard input's watcher is
  // told how it gets on.
  NativeTransfer readArriving(OpenFile& file, std::span<std::uint8_t> buffer);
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
  std::optional<SpoolLimit> spoolLimit_;
  std::string typedName_;
  std::string standardInputName_;
  // The spools of the pipes read so far, by host path; closed at the end.
  std::map<std::string, NativeFile> spools_;
  // Standard input's pipe and its spool, once spoolStandardInput made them.
  NativeFile standardInputPipe_;
  std::unique_ptr<GrowingSpool> standardInputSpool_;
  StandardInputWatcher* inputWatcher_ = nullptr;
  OpenFacts lastOpen_;
  std::uint64_t opens_ = 0;
};

}  // namespace pairplot
