#pragma once
// DOS file services in a page: the one file the person picked, as if it lay
// alone in the current directory. A name finds it through the DOS name
// resolver (dos_names.hpp), as the host's files find a name on a
// case-sensitive file system: without regard to ASCII case, trailing blanks
// the file's name does not have allowed, "." standing for the directory
// itself; no other directory exists, and a name that reaches the directory
// finds no file (the page opens no directory).
//
// The file is read where it lies (picked_file.hpp), in large blocks behind
// the program's small reads, each open from its first byte, as the host's
// files read a disk file: the page's memory stays the same whatever the
// file's size. A read the browser refuses is the read fault a disk gives.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/files/host_files.hpp"
#include "host/web/picked_file.hpp"
#include "platform/dos_files.hpp"

namespace pairplot {

class PageFiles : public DosFiles {
 public:
  // The file is read this many bytes at a time: each read of the browser's
  // file costs about as much as copying a few hundred kilobytes, which a
  // block this large makes small beside the lines read from it.
  static constexpr std::size_t blockSize = std::size_t{8} << 20;

  // `file` stays the caller's and must outlive this object.
  PageFiles(std::string fileName, PickedFile& file)
      : fileName_(std::move(fileName)), file_(&file) {}

  DosStatus open(std::string_view name, DosHandle& handle) override;
  DosStatus deviceInfo(DosHandle handle, std::uint16_t& info) override;
  DosStatus setDeviceInfo(DosHandle handle, std::uint16_t info) override;
  DosStatus seek(DosHandle handle, std::uint64_t offset) override;
  DosStatus read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& delivered) override;
  DosStatus close(DosHandle handle) override;

  // What the last open found, in the host's terms, for the lines after the run.
  const HostDosFiles::OpenFacts& lastOpen() const { return lastOpen_; }
  // Where the browser first refused a read, if it did.
  std::optional<std::uint64_t> refusedAt() const { return refusedAt_; }

  // The DOS error code for a name that does not find the file, 0 when it does.
  std::uint16_t lookUp(std::string_view dosName) const;

 private:
  struct OpenFile {
    std::uint64_t position = 0;
    // The block that holds recent reads, read when first needed.
    std::vector<std::uint8_t> block;
    std::uint64_t blockStart = 0;
    std::size_t blockValid = 0;
    bool blockLoaded = false;
    bool latestOpen = false;
  };
  DosStatus loadBlock(OpenFile& file);

  std::string fileName_;
  PickedFile* file_;
  std::map<DosHandle, OpenFile> open_;
  HostDosFiles::OpenFacts lastOpen_;
  std::optional<std::uint64_t> refusedAt_;
};

}  // namespace pairplot
