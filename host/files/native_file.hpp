#pragma once
// The few calls through which the DOS files reach the host's own files.
// Each host's room gives them (host/posix/native_file.cpp,
// host/windows/native_file.cpp); everything DOS makes of them (the handle
// table, the block cache, the look-ahead of devices, the spools of pipes)
// is written once, above them, in this folder.
//
// A failure is told as an errno value (ENOENT, EACCES, EISDIR, ...),
// whatever the host's own codes are, so that the DOS error codes and the
// reasons shown to the user are chosen in one place.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>

namespace pairplot {

// A host's handle of an open file, as a number: a descriptor, or the value
// of a handle. No open file has this one.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle noNativeHandle = -1;

// No host file reaches beyond this offset; reads there find the end.
inline constexpr std::uint64_t largestNativeOffset =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// Closes a handle; 0, or the errno value that says why the close failed.
// An interrupted close has closed the handle: it counts as done.
int closeNativeFile(NativeHandle handle);

// Owns one open handle, and closes it when it goes.
class NativeFile {
 public:
  NativeFile() = default;
  explicit NativeFile(NativeHandle handle) : handle_(handle) {}
  NativeFile(NativeFile&& other) noexcept : handle_(std::exchange(other.handle_, noNativeHandle)) {}
  NativeFile& operator=(NativeFile&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, noNativeHandle);
    }
    return *this;
  }
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;
  ~NativeFile() { close(); }

  bool isOpen() const { return handle_ != noNativeHandle; }
  NativeHandle handle() const { return handle_; }
  // Closes the file now: 0, or why the close failed.
  int close() {
    const NativeHandle handle = std::exchange(handle_, noNativeHandle);
    return handle == noNativeHandle ? 0 : closeNativeFile(handle);
  }

 private:
  NativeHandle handle_ = noNativeHandle;
};

// What an open host file is, as DOS reads it.
enum class NativeKind {
  disk,       // a regular file (or a block device): read at any offset
  device,     // a character device or a socket: read as its bytes arrive
  pipe,       // a pipe or FIFO: its bytes can be read only once
  directory,  // never read: DOS refuses to open one
};

// An open for reading: the file and its kind, or, with no file open, the
// errno value that says why (EISDIR, with the kind `directory`, for a
// directory).
struct NativeOpen {
  NativeFile file;
  NativeKind kind = NativeKind::disk;
  int error = 0;
};

// Opens a host path for reading. The open itself never waits for a device
// that is not ready; a pipe or FIFO is opened once a writer has come to it
// (at once for a pipe that has one), as any reader of it starts.
NativeOpen openNativeFile(const std::string& path);
// Opens the process's standard input, whatever it is, as a file of its own:
// closing it leaves the process's standard input as it was.
NativeOpen openNativeStandardInput();
// A second handle of an open file, which reads it as a disk file.
NativeOpen duplicateNativeFile(NativeHandle handle);

// Whether a host path is one of the host's own names for a stream the
// process has open, where the host has such names.
bool namesAnOpenStream(const std::string& path);

// What one read or write did: the bytes it moved (0 at the end of a read),
// or, when it failed, the errno value that says why.
struct NativeTransfer {
  std::size_t bytes = 0;
  int error = 0;
  bool failed() const { return error != 0; }
};

// One read at `offset`, which moves no position the program relies on and
// so may come from any thread.
NativeTransfer readNativeAt(NativeHandle handle, std::uint64_t offset,
                            std::span<std::uint8_t> buffer);
// One read of a device or pipe, as a DOS read of it waits: until some bytes
// have come, or the end (a pipe whose writer has gone is at its end).
NativeTransfer readNativeArriving(NativeHandle handle, std::span<std::uint8_t> buffer);
// Waits at most limitMs (negative: no limit) for a pipe or device to have
// something for readNativeArriving: bytes, or its end, or a failure that
// the read will tell. False when the time ran out first.
bool waitNativeArrival(NativeHandle handle, int limitMs);
// One write at the file's position; it may write fewer bytes than given.
NativeTransfer writeNative(NativeHandle handle, std::span<const std::uint8_t> bytes);
// One write at `offset`, which moves no position that reads at an offset
// of the same file, through any handle, rely on; it may write fewer bytes
// than given.
NativeTransfer writeNativeAt(NativeHandle handle, std::uint64_t offset,
                             std::span<const std::uint8_t> bytes);
// The size of an open file now; false when the host cannot tell it.
bool nativeFileSize(NativeHandle handle, std::uint64_t& bytes);

// What a host path names now, as far as telling a change goes: whether a
// file is there, its size, when it was last written and, where the host
// can tell, which file it is (another one put in its place differs).
struct NativeStamp {
  bool exists = false;
  bool disk = false;  // a file read at any offset, not a device, pipe or folder
  std::uint64_t size = 0;
  std::int64_t written = 0;  // in the host's own units
  std::uint64_t identity = 0;
  bool operator==(const NativeStamp&) const = default;
};
NativeStamp nativeStampOf(const std::string& path);

// Writes every byte, a write at a time: 0, or the errno value of the first
// failure (ENOSPC for a write that took nothing).
int writeNativeWhole(NativeHandle handle, std::span<const std::uint8_t> bytes);
// The same from `offset` on, by writeNativeAt.
int writeNativeWholeAt(NativeHandle handle, std::uint64_t offset,
                       std::span<const std::uint8_t> bytes);

// A new temporary file for the bytes of a pipe, open to write and read,
// which no name reaches once the process has ended, however it ends. It is
// made in `folder`, or, when that is empty, in the host's folder for
// temporary files.
struct NativeSpool {
  NativeFile file;
  std::string folder;  // the folder it is in, as the user knows it
  int error = 0;       // with no file: why it could not be made
};
NativeSpool createNativeSpool(const std::string& folder);

// The size of the file system a spool is on, and the bytes of it this
// process may still fill; false when the host cannot tell.
struct NativeSpace {
  std::uint64_t total = 0;
  std::uint64_t available = 0;
};
bool nativeSpoolSpace(NativeHandle spool, const std::string& folder, NativeSpace& space);

}  // namespace pairplot
