#pragma once
// DOS file services in a page: the one file the person picked, held in
// memory, as if it lay alone in the current directory. A name finds it
// through the DOS name resolver (dos_names.hpp), as the host's files find a
// name on a case-sensitive file system: without regard to ASCII case,
// trailing blanks the file's name does not have allowed, "." standing for
// the directory itself; no other directory exists, and a name that reaches
// the directory finds no file (the page opens no directory).
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "host/files/host_files.hpp"
#include "platform/dos_files.hpp"

namespace pairplot {

class PageFiles : public DosFiles {
 public:
  // `bytes` stay the caller's and must outlive this object.
  PageFiles(std::string fileName, std::span<const std::uint8_t> bytes)
      : fileName_(std::move(fileName)), bytes_(bytes) {}

  DosStatus open(std::string_view name, DosHandle& handle) override;
  DosStatus deviceInfo(DosHandle handle, std::uint16_t& info) override;
  DosStatus setDeviceInfo(DosHandle handle, std::uint16_t info) override;
  DosStatus seek(DosHandle handle, std::uint64_t offset) override;
  DosStatus read(DosHandle handle, std::span<std::uint8_t> buffer, std::size_t& delivered) override;
  DosStatus close(DosHandle handle) override;

  // What the last open found, in the host's terms, for the lines after the run.
  const HostDosFiles::OpenFacts& lastOpen() const { return lastOpen_; }

  // The DOS error code for a name that does not find the file, 0 when it does.
  std::uint16_t lookUp(std::string_view dosName) const;

 private:
  std::string fileName_;
  std::span<const std::uint8_t> bytes_;
  // Open handles and their positions.
  std::map<DosHandle, std::uint64_t> open_;
  HostDosFiles::OpenFacts lastOpen_;
};

}  // namespace pairplot
